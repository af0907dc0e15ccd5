// The test main of the widget tests: the application object is made before
// the tests run. (Defined here rather than on the command line, so that the
// precompiled headers the tests share stay usable.)
#define ORVALIS_TEST_QT
#include "TestMain.cpp"
