// The device-session libraries behind the application's start-up door
// (initDeviceSdk and the version readers).
#pragma once

// Installs the backend once; the program entry calls it before the main
// window starts the libraries.
void installDeviceSdkBackend();
