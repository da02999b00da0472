// A library that the test program below needs and that no system has: the tests of install.sh
// run a copy of the bundle whose editor lacks it.
int vandrelAbsentLibrary() { return 0; }
