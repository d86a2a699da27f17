<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>CTopBigButton</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文字標籤</translation>
    </message>
</context>
<context>
    <name>DigitalClock</name>
    <message>
        <source>Digital Clock</source>
        <translation>數位時鐘</translation>
    </message>
</context>
<context>
    <name>KCustomMsgBox</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>KTipsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>cance</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <translation>%1 %2 %3</translation>
    </message>
    <message>
        <source>Remain</source>
        <translation>剩餘</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>veldanor</source>
        <translation>veldanor</translation>
    </message>
</context>
<context>
    <name>TQImage</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
</context>
<context>
    <name>TQ_AppManager</name>
    <message>
        <source>Chinese</source>
        <translation>簡體中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利語</translation>
    </message>
    <message>
        <source>Janpanese</source>
        <translation>日語</translation>
    </message>
    <message>
        <source>Tradition Chinese</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>Status unknown</source>
        <translation>狀態未知</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在連線</translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation>正在初始化</translation>
    </message>
    <message>
        <source>Connect Failed</source>
        <translation>連線失敗</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>已中斷連線</translation>
    </message>
    <message>
        <source>Invalid ID</source>
        <translation>無效的 ID</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>離線</translation>
    </message>
    <message>
        <source>Connect timeout</source>
        <translation>連線逾時</translation>
    </message>
    <message>
        <source>Username or password error</source>
        <translation>使用者名稱或密碼錯誤</translation>
    </message>
    <message>
        <source>Invalid App</source>
        <translation>無效的應用程式</translation>
    </message>
    <message>
        <source>Exceed max user</source>
        <translation>超過最大使用者數</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已連線</translation>
    </message>
    <message>
        <source>P2P Device</source>
        <translation>P2P 裝置</translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation>IP 裝置</translation>
    </message>
    <message>
        <source>Default P2P Device</source>
        <translation>預設 P2P 裝置</translation>
    </message>
    <message>
        <source>Default IP Device</source>
        <translation>預設 IP 裝置</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>未安裝</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>This program is running already.</source>
        <translation>本程式已在執行。</translation>
    </message>
</context>
<context>
    <name>TQ_LogWidget</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
</context>
<context>
    <name>TQ_TimerWidget</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>2016-5-18</source>
        <translation>2016-5-18</translation>
    </message>
</context>
<context>
    <name>ZELWaitDialog</name>
    <message>
        <source>Remain</source>
        <translation>剩餘</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
</context>
</TS>
