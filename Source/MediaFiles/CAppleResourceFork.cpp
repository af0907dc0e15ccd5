#include "CAppleResourceFork.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaFile.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The fork header: four UInt32, then zeros up to the resource data.
constexpr UInt32 kForkHeaderSize = 16;
constexpr UInt32 kWrittenDataOffset = 256;

// The map: a copy of the fork header, six zero bytes, UInt16 attributes,
// UInt16 type-list offset and UInt16 name-list offset, then the lists.
constexpr UInt32 kMapAttributesOffset = 22;
constexpr UInt32 kMapHeaderSize = 28;
constexpr UInt32 kMapReservedSize = 6;

// A type-list entry: type, UInt16 count - 1, UInt16 reference-list offset;
// the list starts with its own SInt16 count - 1.
constexpr UInt32 kTypeListCountSize = 2;
constexpr UInt32 kTypeEntrySize = 8;
// A reference: SInt16 id, SInt16 name offset, UInt32 attributes (high byte)
// and data offset (low 24 bits), UInt32 0.
constexpr UInt32 kReferenceEntrySize = 12;
constexpr UInt32 kReferenceDataOffsetMask = 0x00FFFFFF;
constexpr SInt16 kNoName = -1;
// A body: UInt32 length, then the bytes.
constexpr UInt32 kBodyLengthSize = 4;

// What the fields of a written fork can address.
constexpr UInt64 kMaximumDataOffset = kReferenceDataOffsetMask;
constexpr UInt64 kMaximumListOffset = std::numeric_limits<UInt16>::max();
constexpr UInt64 kMaximumNameOffset = std::numeric_limits<SInt16>::max();
constexpr UInt64 kMaximumTypeCount = UInt64(std::numeric_limits<SInt16>::max()) + 1;
constexpr UInt64 kMaximumResourcesPerType = UInt64(std::numeric_limits<UInt16>::max()) + 1;

// Written for characters Mac Roman lacks.
constexpr UInt8 kMacRomanLossByte = '?';

CString sLine(const CString& text) {
	return CString("Apple Resource Fork - ") + text;
}

CString sTypeText(OSType type) {
	return CString(type, true, CString::kOSType);
}

// The text's Mac Roman bytes, at most the count byte's worth.
CData sCountedBytes(const CString& text) {
	CData bytes = text.getData(CString::kEncodingMacRoman, kMacRomanLossByte);
	if (bytes.getLength() > CAppleResourceFork::kMaximumTextByteCount)
		return CData(bytes.getBytes(), CAppleResourceFork::kMaximumTextByteCount);
	return bytes;
}

// One resource, as the fork holds it.
struct SAppleResource {
	SInt16 mID = 0;
	CString mName;
	CData mData;
};

// The resources of one type, in their order.
struct SAppleResourceType {
	OSType mType = 0;
	std::vector<SAppleResource> mResources;
};

} // namespace

class CAppleResourceForkInternals {
public:
	explicit CAppleResourceForkInternals(const CFileX& file)
	    : mForkFile(file.getURL().getFilesystemURLForResourceFork()),
	      mIsForkStore(mForkFile.getPath() == file.getPath()) {}

	SAppleResourceType* findType(OSType type) {
		for (SAppleResourceType& resourceType : mTypes)
			if (resourceType.mType == type)
				return &resourceType;
		return nullptr;
	}
	const SAppleResource* findResource(OSType type, SInt16 id) {
		SAppleResourceType* resourceType = findType(type);
		if (resourceType == nullptr)
			return nullptr;
		for (const SAppleResource& resource : resourceType->mResources)
			if (resource.mID == id)
				return &resource;
		return nullptr;
	}

	// Parses the fork's bytes; false, with nothing kept, for a damaged fork.
	bool parse(const CData& fork, CString& outDamage);

	CFileX mForkFile;
	bool mIsForkStore;
	// The types in the order they were first read or added.
	std::vector<SAppleResourceType> mTypes;
	// What the fork's store holds beside the fork, written back with it.
	CData mStore;
};

bool CAppleResourceForkInternals::parse(const CData& fork, CString& outDamage) {
	CByteCursor cursor(fork, CByteCursor::kBigEndian);
	UInt64 dataOffset = cursor.readUInt32();
	UInt64 mapOffset = cursor.readUInt32();
	if (cursor.hasFailed()) {
		outDamage = CString("its header is cut short");
		return false;
	}

	CByteCursor map(fork, CByteCursor::kBigEndian);
	map.setPosition(mapOffset + kMapAttributesOffset);
	(void)map.readUInt16();
	UInt64 typeListOffset = mapOffset + map.readUInt16();
	UInt64 nameListOffset = mapOffset + map.readUInt16();
	map.setPosition(typeListOffset);
	SInt32 typeCount = SInt32(map.readSInt16()) + 1;
	if (map.hasFailed()) {
		outDamage = CString("its map lies past its end");
		return false;
	}

	// Each body of a sound fork lies once in the resource data, so the
	// lengths and bodies read cannot add up to more than the fork: a map
	// that names the same bodies over and over is damaged, and is not
	// allowed to take memory or time in proportion to its repetitions.
	UInt64 budget = fork.getLength();
	std::vector<SAppleResourceType> types;
	for (SInt32 typeIndex = 0; typeIndex < typeCount; typeIndex++) {
		OSType type = map.readOSType();
		UInt32 resourceCount = UInt32(map.readUInt16()) + 1;
		UInt64 referenceListOffset = typeListOffset + map.readUInt16();
		if (map.hasFailed()) {
			outDamage = CString("its type list lies past its end");
			return false;
		}

		SAppleResourceType resourceType{type, {}};
		CByteCursor references(fork, CByteCursor::kBigEndian);
		references.setPosition(referenceListOffset);
		for (UInt32 index = 0; index < resourceCount; index++) {
			SAppleResource resource;
			resource.mID = references.readSInt16();
			SInt16 nameOffset = references.readSInt16();
			UInt64 bodyOffset = dataOffset + (references.readUInt32() & kReferenceDataOffsetMask);
			references.skip(4);
			if (references.hasFailed()) {
				outDamage = CString("the references of ") + sTypeText(type) + CString(" lie past its end");
				return false;
			}

			CByteCursor body(fork, CByteCursor::kBigEndian);
			body.setPosition(bodyOffset);
			UInt64 length = body.readUInt32();
			// The length is checked against the fork before a byte is taken.
			if (body.hasFailed() || (length > body.remaining())) {
				outDamage = CString("a body of ") + sTypeText(type) + CString(" ") + CString(SInt32(resource.mID)) +
				            CString(" lies past its end");
				return false;
			}
			if (kBodyLengthSize + length > budget) {
				outDamage = CString("its map names more resource data than it holds");
				return false;
			}
			budget -= kBodyLengthSize + length;
			resource.mData = body.readData(length);

			if (nameOffset != kNoName) {
				// The offset is signed: a name may lie before the name list.
				SInt64 namePosition = SInt64(nameListOffset) + nameOffset;
				CByteCursor name(fork, CByteCursor::kBigEndian);
				if (namePosition >= 0)
					name.setPosition(UInt64(namePosition));
				UInt8 nameLength = name.readUInt8();
				if ((namePosition < 0) || name.hasFailed()) {
					outDamage = CString("a name of ") + sTypeText(type) + CString(" lies outside it");
					return false;
				}
				// libsndfile writes each count byte two larger than its name,
				// so that its last name runs past the fork's end: the name is
				// cut there (names describe nothing this program reads).
				UInt32 available = UInt32(std::min<UInt64>(nameLength, name.remaining()));
				if (available != 0)
					resource.mName = name.readText(available, CString::kEncodingMacRoman);
			}
			resourceType.mResources.push_back(resource);
		}

		// A type listed twice keeps its later list.
		auto listed = std::find_if(types.begin(), types.end(),
		                           [type](const SAppleResourceType& other) { return other.mType == type; });
		if (listed != types.end())
			*listed = resourceType;
		else
			types.push_back(resourceType);
	}
	mTypes = std::move(types);
	return true;
}

CAppleResourceFork::CAppleResourceFork(const CFileX& file) : mInternals(new CAppleResourceForkInternals(file)) {
	if (mInternals->mIsForkStore)
		return;
	CData fork = readForkBytes(mInternals->mForkFile, mInternals->mStore);
	if (fork.getLength() == 0)
		return;
	CString damage;
	if (!mInternals->parse(fork, damage))
		CReportWarningMessage(sLine(CString("the resource fork of ") + file.getName() + CString(" (") +
		                            CString(UInt64(fork.getLength())) + CString(" bytes) is damaged: ") + damage +
		                            CString("; it is read as holding no resources")),
		                      CString("reading a resource fork"));
}

CAppleResourceFork::~CAppleResourceFork() {
	delete mInternals;
}

TOptional<CData> CAppleResourceFork::getResource(OSType type, SInt16 id) const {
	const SAppleResource* resource = mInternals->findResource(type, id);
	if (resource == nullptr)
		return std::nullopt;
	return resource->mData;
}

CString CAppleResourceFork::getStringResource(OSType type, SInt16 id) const {
	const SAppleResource* resource = mInternals->findResource(type, id);
	if ((resource == nullptr) || (resource->mData.getLength() <= 1))
		return CString::mEmpty;
	CByteCursor cursor(resource->mData);
	cursor.skip(1);
	return cursor.readText(UInt32(cursor.remaining()), CString::kEncodingMacRoman);
}

void CAppleResourceFork::setResource(OSType type, SInt16 id, const CString& name, const CData& body) {
	SAppleResourceType* resourceType = mInternals->findType(type);
	if (resourceType == nullptr) {
		mInternals->mTypes.push_back(SAppleResourceType{type, {}});
		resourceType = &mInternals->mTypes.back();
	}
	std::vector<SAppleResource>& resources = resourceType->mResources;
	auto existing = std::find_if(resources.begin(), resources.end(),
	                             [id](const SAppleResource& resource) { return resource.mID == id; });
	if (existing != resources.end())
		resources.erase(existing);
	// The name is stored as it will be written.
	CData nameBytes = sCountedBytes(name);
	CString storedName = (nameBytes.getLength() == 0) ? CString() : CString(nameBytes, CString::kEncodingMacRoman);
	resources.push_back(SAppleResource{id, storedName, body});
}

void CAppleResourceFork::setStringResource(OSType type, SInt16 id, const CString& name, const CString& text) {
	CData bytes = sCountedBytes(text);
	CByteWriter writer;
	writer.writeUInt8(UInt8(bytes.getLength()));
	writer.writeData(bytes);
	setResource(type, id, name, writer.getData());
}

UInt64 CAppleResourceFork::write() {
	if (mInternals->mIsForkStore) {
		CReportError(kParamError, CString("writing the resource fork of a file that stores a fork itself"));
		return kParamError;
	}

	// The four areas, each built whole before anything is written.
	const std::vector<SAppleResourceType>& types = mInternals->mTypes;
	UInt64 typeListLength = kTypeListCountSize + (kTypeEntrySize * types.size());
	CByteWriter typeList;
	CByteWriter references;
	CByteWriter names;
	CByteWriter data;
	bool fits = (types.size() <= kMaximumTypeCount);
	typeList.writeSInt16(SInt16(SInt32(types.size()) - 1));
	for (const SAppleResourceType& resourceType : types) {
		UInt64 referenceListOffset = references.getLength() + typeListLength;
		fits = fits && (resourceType.mResources.size() <= kMaximumResourcesPerType) &&
		       (referenceListOffset <= kMaximumListOffset);
		typeList.writeOSType(resourceType.mType);
		typeList.writeUInt16(UInt16(resourceType.mResources.size() - 1));
		typeList.writeUInt16(UInt16(referenceListOffset));
		for (const SAppleResource& resource : resourceType.mResources) {
			CData name = sCountedBytes(resource.mName);
			fits = fits && (data.getLength() <= kMaximumDataOffset) &&
			       ((name.getLength() == 0) || (names.getLength() <= kMaximumNameOffset));
			references.writeSInt16(resource.mID);
			references.writeSInt16((name.getLength() == 0) ? kNoName : SInt16(names.getLength()));
			references.writeUInt32(UInt32(data.getLength()) & kReferenceDataOffsetMask);
			references.writeUInt32(0);
			if (name.getLength() != 0) {
				names.writeUInt8(UInt8(name.getLength()));
				names.writeData(name);
			}
			data.writeUInt32(resource.mData.getLength());
			data.writeData(resource.mData);
		}
	}
	UInt64 nameListOffset = kMapHeaderSize + typeList.getLength() + references.getLength();
	UInt64 mapLength = nameListOffset + names.getLength();
	UInt64 forkLength = kWrittenDataOffset + data.getLength() + mapLength;
	fits = fits && (nameListOffset <= kMaximumListOffset) && (forkLength <= std::numeric_limits<UInt32>::max());
	if (!fits) {
		CReportError(CMediaFile::kMediaFileExceedsMaximumSizeError,
		             CString("writing a resource fork with more resources than its offsets can address"));
		return CMediaFile::kMediaFileExceedsMaximumSizeError;
	}

	CByteWriter header;
	header.writeUInt32(kWrittenDataOffset);
	header.writeUInt32(UInt32(kWrittenDataOffset + data.getLength()));
	header.writeUInt32(UInt32(data.getLength()));
	header.writeUInt32(UInt32(mapLength));
	CData headerBytes = header.getData();

	CByteWriter fork;
	fork.writeData(headerBytes);
	fork.writeZeros(kWrittenDataOffset - kForkHeaderSize);
	fork.writeData(data.getData());
	fork.writeData(headerBytes);
	fork.writeZeros(kMapReservedSize);
	fork.writeUInt16(0);
	fork.writeUInt16(kMapHeaderSize);
	fork.writeUInt16(UInt16(nameListOffset));
	fork.writeData(typeList.getData());
	fork.writeData(references.getData());
	fork.writeData(names.getData());
	return writeForkBytes(mInternals->mForkFile, mInternals->mStore, fork.getData());
}

UInt64 CAppleResourceFork::removeFork(const CFileX& file) {
	CFileX forkFile(file.getURL().getFilesystemURLForResourceFork());
	if ((forkFile.getPath() == file.getPath()) || !forkFile.exists())
		return 0;
	return forkFile.remove();
}

UInt64 CAppleResourceFork::getForkSize(const CFileX& file) {
	CFileX forkFile(file.getURL().getFilesystemURLForResourceFork());
	if (forkFile.getPath() == file.getPath())
		return 0;
	CData store;
	return readForkBytes(forkFile, store).getLength();
}
