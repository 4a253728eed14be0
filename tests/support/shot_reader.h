// Test support: reading back the screenshots of a scripted run (--shot and
// shot:FILE), checking on the way that they are what the scripted run
// promises: 640 x 350, 8-bit palette indices, the 16 EGA colours in order.
#pragma once

#include <string>

#include "platform/screen.h"

namespace pm::test {

// Reads a 640 x 350 indexed PNG as written by --shot. Fails the test on
// anything else.
Page ReadShot(const std::string& pngPath);

}  // namespace pm::test
