// A request handed over by a later orvalis process, as the running program
// reads it from the per-user channel. A request that reads must write back
// to bytes that read to the same request.
#include "CRequestMessage.h"
#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	std::string reason;
	std::optional<SRequestMessage> request = CRequestMessage::read(sFuzzData(bytes, size), reason);
	if (!request)
		return 0;
	CData written = CRequestMessage::write(*request);
	std::optional<SRequestMessage> again = CRequestMessage::read(written, reason);
	if (!again || (CRequestMessage::write(*again) != written))
		std::abort();
	return 0;
}
