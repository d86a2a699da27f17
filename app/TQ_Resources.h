// The compiled-in fallback pictures (":/images/...", ":/resource/Res/image/1/...")
// and the fonts that stand in for the client's font family on this system.
#pragma once

// Safe to call more than once.
void initVeldanorResources();

// "Microsoft YaHei" is not installed here: let a CJK-capable family stand in,
// so Latin and Chinese texts share one face. Safe to call more than once.
void installFontSubstitutes();
