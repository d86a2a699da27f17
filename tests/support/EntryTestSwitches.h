// Switches for the test build of the client, read from the environment (the
// shipped program has none):
//   VELDANOR_TEST_ANSWER_BOX=ok|cancel  presses that button of every message box
//                                       and writes the box's text to stderr;
//   VELDANOR_SCREENSHOT=<file.png>      saves the main window (or the login
//                                       dialog) after VELDANOR_SCREENSHOT_DELAY_MS
//                                       (default 2000) and ends the program;
//   VELDANOR_SCREENSHOT_LIVE=1          saves it instead once every enrolled
//                                       camera's tile shows a live picture,
//                                       after VELDANOR_SCREENSHOT_DELAY_MS at
//                                       most, and names the cameras without one.
//   VELDANOR_TEST_LOCK_HOME=<folder>    makes the single-copy lock's folder in that
//                                       home instead of the user's, and takes that
//                                       folder for the runtime folder too, so that
//                                       tests running at once keep out only their
//                                       own copies;
//   VELDANOR_TEST_LOCK_RUNTIME=<folder> the runtime folder instead (/run/user/<uid>);
//   VELDANOR_TEST_LOCK_SHARED=<folder>  the shared folder instead (/tmp).
#pragma once

void installEntryTestSwitches();
