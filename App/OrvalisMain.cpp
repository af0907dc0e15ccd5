// The entry point of the window program, orvalis.
#include "ApplicationMain.h"

int main(int argc, char** argv) {
	return sApplicationMain(argc, argv);
}
