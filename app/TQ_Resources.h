// The compiled-in fallback pictures (":/images/...", ":/resource/Res/image/1/...").
#pragma once

// Safe to call more than once.
void initVeldanorResources();
