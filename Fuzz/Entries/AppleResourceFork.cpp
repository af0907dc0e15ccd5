// The resource fork of a file: the bytes as the "._<name>" store beside it
// (AppleDouble, or a bare fork), read as a fork; the resources a Sound
// Designer II reader asks for are asked as bodies and as string resources.
// The fork is then written back and read again: every resource asked must
// come back with the same body.
#include "CAppleResourceFork.h"
#include "CFileX.h"
#include "CURLX.h"
#include "FuzzSupport.h"

#include <cstdlib>
#include <initializer_list>

namespace {

constexpr OSType kTypes[] = {sFourCharCode("STR "), sFourCharCode("umid"), sFourCharCode("ddOV"),
                             sFourCharCode("ddRL"), sFourCharCode("omfi"), sFourCharCode("mTDs")};
constexpr std::initializer_list<SInt16> kIDs = {-1, 0, 1, 128, 999, 1000, 1001, 1002};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	std::string path = sFuzzWriteFile("sound.sd2", nullptr, 0);
	(void)sFuzzWriteFile("._sound.sd2", bytes, size);
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));

	CAppleResourceFork fork(file);
	for (OSType type : kTypes)
		for (SInt16 id : kIDs) {
			(void)fork.getResource(type, id);
			(void)fork.getStringResource(type, id).getLength();
		}
	if (fork.write() != 0)
		return 0;

	CAppleResourceFork again(file);
	for (OSType type : kTypes)
		for (SInt16 id : kIDs) {
			TOptional<CData> before = fork.getResource(type, id);
			TOptional<CData> after = again.getResource(type, id);
			if ((before.hasValue() != after.hasValue()) || (before.hasValue() && !(*before == *after)))
				std::abort();
		}
	return 0;
}
