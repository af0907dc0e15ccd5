// The test main of the interface controllers' tests: the legacy core is
// started, then the application object is made.
#define ORVALIS_TEST_QT
#define ORVALIS_TEST_LEGACY_CORE
#include "TestMain.cpp"
