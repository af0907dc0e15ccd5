// The engine's driver: starts the engine without an interface and reports what
// it is. It stands in for the program until the application shell exists.
#include "CCorvane.h"
#include "CLegacyCore.h"
#include "CLogFile.h"
#include "CString.h"

int main(int argc, char** argv) {
	sRegisterCorvane();
	sRegisterLegacyCore();
	sLogMessage(CString("Orvalis engine driver - started"));
	for (int i = 1; i < argc; i++)
		sLogMessage(CString("Argument: ") + CString(argv[i]));
	return 0;
}
