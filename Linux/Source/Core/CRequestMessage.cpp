/*
 * Serialises a request as little-endian fields: magic code, version, kind, modifier flags, the
 * command, a presence word for the optional parameter string and data, then a path count and the
 * paths. Each text or data field is a 32-bit length followed by its bytes, with text as UTF-8.
 * read walks the same layout field by field, bounding every length before reading it and refusing
 * trailing bytes, then checks which fields the kind may carry. Every failure returns nullopt with
 * a reason for the sender.
 */
#include "CRequestMessage.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "PropertyList.h"
#include "Values.h"

namespace {

// read refuses a message whose first four bytes differ from this.
constexpr OSType kMagic = sFourCharCode("OVRQ");
// Bits of the presence word, telling which optional parameters follow the command, in this order.
constexpr UInt32 kHasParameterString = 1;
constexpr UInt32 kHasParameterData = 2;

std::string sUTF8(const CString& text) {
	CStringBuffer buffer = text.getCString(CString::kEncodingUTF8);
	return std::string(buffer.getChars(), buffer.getLength());
}

// A field is its length as a 32-bit integer followed by that many bytes; sReadCounted reads it
// back.
void sWriteBytes(CByteWriter& writer, const void* bytes, UInt32 length) {
	writer.writeUInt32(length);
	writer.writeBytes(bytes, length);
}

void sWriteText(CByteWriter& writer, const CString& text) {
	std::string bytes = sUTF8(text);
	sWriteBytes(writer, bytes.data(), UInt32(bytes.size()));
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) without NUL.
bool sIsUTF8WithoutNul(const std::string& bytes) {
	std::size_t index = 0;
	while (index < bytes.size()) {
		UInt8 lead = UInt8(bytes[index]);
		if (lead == 0)
			return false;
		std::size_t count = 0;
		UInt32 codePoint = 0;
		// The lead byte gives the count of continuation bytes and the first bits: 110xxxxx one,
		// 1110xxxx two, 11110xxx three. A stray continuation byte, or a lead of 0xF8 and above, is
		// refused.
		if (lead < 0x80) {
			index++;
			continue;
		} else if ((lead & 0xE0) == 0xC0) {
			count = 1;
			codePoint = lead & 0x1F;
		} else if ((lead & 0xF0) == 0xE0) {
			count = 2;
			codePoint = lead & 0x0F;
		} else if ((lead & 0xF8) == 0xF0) {
			count = 3;
			codePoint = lead & 0x07;
		} else
			return false;
		// Every continuation byte must lie inside the string. With 3 bytes, a two-continuation
		// lead at index 1 needs indexes 2 and 3, so 1 + 2 >= 3 refuses it.
		if (index + count >= bytes.size())
			return false;
		for (std::size_t i = 1; i <= count; i++) {
			UInt8 next = UInt8(bytes[index + i]);
			if ((next & 0xC0) != 0x80)
				return false;
			codePoint = (codePoint << 6) | (next & 0x3F);
		}
		// The smallest code point for each length, so overlong forms fail: C0 80 decodes to 0,
		// below 0x80. This also refuses an overlong NUL, and continuation bytes can never be 0.
		static constexpr UInt32 kSmallest[] = {0, 0x80, 0x800, 0x10000};
		if ((codePoint < kSmallest[count]) || (codePoint > 0x10FFFF) ||
		    ((codePoint >= 0xD800) && (codePoint <= 0xDFFF)))
			return false;
		index += count + 1;
	}
	return true;
}

// Reads one counted field of at most maxSize bytes into outBytes.
bool sReadCounted(CByteCursor& cursor, UInt32 maxSize, const char* what, std::string& outBytes,
                  std::string& outReason) {
	// The length is checked against maxSize and against the bytes left before outBytes is resized,
	// so a damaged length never makes a large allocation.
	UInt32 length = cursor.readUInt32();
	if (cursor.hasFailed()) {
		outReason = std::string("the message ends before the length of ") + what;
		return false;
	}
	if (length > maxSize) {
		outReason = std::string("the length of ") + what + " (" + std::to_string(length) + " bytes) is above " +
		            std::to_string(maxSize) + " bytes";
		return false;
	}
	if (length > cursor.remaining()) {
		outReason = std::string("the message ends inside ") + what;
		return false;
	}
	outBytes.resize(length);
	if ((length > 0) && !cursor.readBytes(outBytes.data(), length)) {
		outReason = std::string("the message ends inside ") + what;
		return false;
	}
	return true;
}

bool sReadText(CByteCursor& cursor, UInt32 maxSize, const char* what, CString& outText, std::string& outReason) {
	std::string bytes;
	if (!sReadCounted(cursor, maxSize, what, bytes, outReason))
		return false;
	if (!sIsUTF8WithoutNul(bytes)) {
		outReason = std::string(what) + " is not UTF-8 text without NUL characters";
		return false;
	}
	// The CString is built only from bytes already proven to be UTF-8.
	outText = CString(bytes.data(), SInt32(bytes.size()), CString::kEncodingUTF8);
	return true;
}

} // namespace

// Writes the layout read expects, little-endian; the presence word is 1 for a parameter string, 2
// for data and 3 for both.
CData CRequestMessage::write(const SRequestMessage& message) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeOSType(kMagic);
	writer.writeUInt32(kVersion);
	writer.writeUInt32(UInt32(message.mKind));
	writer.writeUInt32(message.mModifierFlags);
	sWriteText(writer, message.mCommand);
	writer.writeUInt32((message.mParameterString ? kHasParameterString : 0) |
	                   (message.mParameterData ? kHasParameterData : 0));
	if (message.mParameterString)
		sWriteText(writer, *message.mParameterString);
	if (message.mParameterData)
		sWriteBytes(writer, message.mParameterData->getBytes(), message.mParameterData->getLength());
	writer.writeUInt32(UInt32(message.mPaths.size()));
	for (const CString& path : message.mPaths)
		sWriteText(writer, path);
	return writer.getData();
}

std::optional<SRequestMessage> CRequestMessage::read(const CData& data, std::string& outReason) {
	// A message that is too large is refused before any field is read.
	if (data.getLength() > kMaxMessageSize) {
		outReason = "the message is larger than " + std::to_string(kMaxMessageSize) + " bytes";
		return std::nullopt;
	}
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	OSType magic = cursor.readOSType();
	UInt32 version = cursor.readUInt32();
	UInt32 kind = cursor.readUInt32();
	UInt32 flags = cursor.readUInt32();
	// One check after all four header fields; the magic, version and kind are judged only once the
	// header is complete.
	if (cursor.hasFailed()) {
		outReason = "the message ends inside its header";
		return std::nullopt;
	}
	if (magic != kMagic) {
		outReason = "the message is not a request";
		return std::nullopt;
	}
	if (version != kVersion) {
		outReason = "the request's version " + std::to_string(version) + " is not known";
		return std::nullopt;
	}
	// The kind must lie in the range from kKindOpenFiles to kKindActivate before it is cast to
	// EKind.
	if ((kind < SRequestMessage::kKindOpenFiles) || (kind > SRequestMessage::kKindActivate)) {
		outReason = "the request's kind " + std::to_string(kind) + " is not known";
		return std::nullopt;
	}
	SRequestMessage message;
	message.mKind = SRequestMessage::EKind(kind);
	// Only the Option and Command bits may be set; any other bit refuses the message.
	if ((flags & ~(SRequestMessage::kOptionKeyFlag | SRequestMessage::kCommandKeyFlag)) != 0) {
		outReason = "the request's modifier flags hold keys other than Option and Command";
		return std::nullopt;
	}
	message.mModifierFlags = flags;
	if (!sReadText(cursor, kMaxCommandSize, "the command", message.mCommand, outReason))
		return std::nullopt;

	UInt32 presence = cursor.readUInt32();
	// A presence word with bits other than 1 and 2 is refused.
	if (cursor.hasFailed() || ((presence & ~(kHasParameterString | kHasParameterData)) != 0)) {
		outReason = "the request's parameters are malformed";
		return std::nullopt;
	}
	if ((presence & kHasParameterString) != 0) {
		CString text;
		if (!sReadText(cursor, kMaxParameterStringSize, "the parameter string", text, outReason))
			return std::nullopt;
		message.mParameterString = text;
	}
	if ((presence & kHasParameterData) != 0) {
		std::string bytes;
		if (!sReadCounted(cursor, kMaxParameterDataSize, "the parameter data", bytes, outReason))
			return std::nullopt;
		CData parameterData(bytes.data(), UInt32(bytes.size()));
		std::string why;
		// The parameter data must also parse as a property-list dictionary. Its reason starts with
		// a verb, such as "is empty", so it reads on after "the parameter data".
		if (!isSettingsDictionary(parameterData, why)) {
			outReason = "the parameter data " + why;
			return std::nullopt;
		}
		message.mParameterData = parameterData;
	}

	// After the count, 23 bytes left allow at most 4 paths, so a count of 5 is refused before any
	// path is read or space is reserved.
	UInt32 count = cursor.readUInt32();
	if (cursor.hasFailed()) {
		outReason = "the message ends before the count of paths";
		return std::nullopt;
	}
	// Each path takes at least its length and one byte.
	if ((count > kMaxPathCount) || (count > cursor.remaining() / 5)) {
		outReason = "the count of paths (" + std::to_string(count) + ") is more than the message can hold";
		return std::nullopt;
	}
	message.mPaths.reserve(count);
	for (UInt32 index = 0; index < count; index++) {
		CString path;
		if (!sReadText(cursor, kMaxPathSize, "a path", path, outReason))
			return std::nullopt;
		std::string bytes = sUTF8(path);
		// Each path must be absolute, starting with '/'; the reason numbers paths from 1.
		if (bytes.empty() || (bytes[0] != '/')) {
			outReason = "path " + std::to_string(index + 1) + " is not an absolute path";
			return std::nullopt;
		}
		message.mPaths.push_back(path);
	}
	if (!cursor.isAtEnd()) {
		outReason = "bytes follow the last path";
		return std::nullopt;
	}

	// What each kind carries, and nothing else.
	bool hasParameters = message.mParameterString || message.mParameterData;
	// Modifier flags are allowed only on open-files requests, a command and parameters only on
	// processing requests, and no paths on activate requests. These checks follow parsing, so a
	// malformed message is reported as such first.
	if ((message.mKind != SRequestMessage::kKindOpenFiles) && (message.mModifierFlags != 0)) {
		outReason = "only an open-files request has modifier keys";
		return std::nullopt;
	}
	if ((message.mKind != SRequestMessage::kKindInitiateProcessing) &&
	    ((message.mCommand.getLength() > 0) || hasParameters)) {
		outReason = "only a processing request has a command and parameters";
		return std::nullopt;
	}
	if ((message.mKind == SRequestMessage::kKindActivate) && !message.mPaths.empty()) {
		outReason = "an activate request has no paths";
		return std::nullopt;
	}
	return message;
}

// Refuses data that is empty or larger than kMaxParameterDataSize, then parses it as an immutable
// property list and requires the top value to be a dictionary. Each reason reads on after a
// subject named by the caller.
bool CRequestMessage::isSettingsDictionary(const CData& data, std::string& outReason) {
	if (data.getLength() > kMaxParameterDataSize) {
		outReason = "is larger than " + std::to_string(kMaxParameterDataSize) + " bytes";
		return false;
	}
	if (data.getLength() == 0) {
		outReason = "is empty";
		return false;
	}
	std::string error;
	Platform::PropertyListFormat format = Platform::PropertyListFormat::kXML;
	Platform::Ref<const Platform::Object> value = Platform::readPropertyList(
	    data.getBytes(), data.getLength(), Platform::PropertyListMutability::kImmutable, &format, &error);
	if (!value) {
		outReason = "is not a property list" + (error.empty() ? std::string() : " (" + error + ")");
		return false;
	}
	if (Platform::asDictionary(value.get()) == nullptr) {
		outReason = "is a property list but not a dictionary";
		return false;
	}
	return true;
}
