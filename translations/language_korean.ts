<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name>CDeviceTreeRow</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DID</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CGroupRowWgt</name>
    <message>
        <source>P2P Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default P2P Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default IP Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input valid group name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editing group infomation failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successfully edit group infomation!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTopBigButton</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DigitalClock</name>
    <message>
        <source>Digital Clock</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KCustomMsgBox</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KTipsDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan record settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All connnected devices will be played automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to quit app?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login is on but no password is set. Please set one in Local settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlanRecordWgt</name>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_AppManager</name>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Janpanese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tradition Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username or password error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid App</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exceed max user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P2P Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default P2P Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default IP Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This program is running already.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program has to stop: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_LocalPlanRecordDlg</name>
    <message>
        <source>Record Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name invalid!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose one item!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save for the same record exists!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved Successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Failed!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Succeed!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose one item!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete the information?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successfully deleted!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_LocalSetWnd</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language Settiing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Soft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto running when system start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time length for auto connect:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto play all camera when app start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Need login when app start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock screen and login password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record time length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rewrite record when disk less than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop record when disk less than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video display mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P2P SDK Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No P2P SDK Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPU Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No GPU Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input password cannot be empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the information successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save the information!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record path can&apos;t be empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off the recording before changing the path!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_LogWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_LoginDlg</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed, the username or password is error!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayDlg</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Record Player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current is the first file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current is the last file!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayerWnd</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play video failed!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_MapWnd</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Tessline Cloud!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>register Tessline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Map:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Connect and play video when alarm trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop Tips when alarm trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_MonitorTopWgt</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_PlayBackWnd</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SD/TF card record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recordings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No SD card records</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_RGBVideoPlayer</name>
    <message>
        <source>Start or stop video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap one picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manually record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start or stop infrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal mirror flip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical mirror flip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start or stop record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start or stop listen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start or stop talk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch the resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save snap photos successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save snap photos failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on intercom successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the intercom failed because someone is using it!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the intercom failed because of an unknown error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording stopped: the file could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_TimerWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2016-5-18</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQ_WatchVideoWnd</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You lock screen succeed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You need input password when you operate the app next time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please set the lock screen password in Local settings first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Four screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nine screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swicth more screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Camera is Playing!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a device!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add group failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not delete the default group!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete the group?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The %1 dialog is not available yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>edit device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>advanced settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alarm settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZELWaitDialog</name>
    <message>
        <source>Remain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
