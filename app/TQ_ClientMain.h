// The client's whole run, for the program's entry and for the test build of
// the program, which installs its switches once the application exists.
#pragma once

#include <functional>

int runClient(int argc, char *argv[], const std::function<void()> &afterStart = {});
