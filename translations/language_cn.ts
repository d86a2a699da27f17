<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CDeviceTreeRow</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>DID</source>
        <translation>DID</translation>
    </message>
</context>
<context>
    <name>CGroupRowWgt</name>
    <message>
        <source>P2P Device</source>
        <translation>P2P设备</translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation>IP设备</translation>
    </message>
    <message>
        <source>Default P2P Group</source>
        <translation>默认P2P分组</translation>
    </message>
    <message>
        <source>Default IP Group</source>
        <translation>默认IP分组</translation>
    </message>
    <message>
        <source>Please input valid group name!</source>
        <translation>请输入有效的分组名称！</translation>
    </message>
    <message>
        <source>Editing group infomation failed!</source>
        <translation>修改分组信息失败！</translation>
    </message>
    <message>
        <source>Successfully edit group infomation!</source>
        <translation>修改分组信息成功！</translation>
    </message>
</context>
<context>
    <name>CPictureViewer</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Show Finder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>&amp;Show Big...</source>
        <translation>查看大图(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
</context>
<context>
    <name>CSDRecordItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下载</translation>
    </message>
</context>
<context>
    <name>CTopBigButton</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
</context>
<context>
    <name>DigitalClock</name>
    <message>
        <source>Digital Clock</source>
        <translation>数字时钟</translation>
    </message>
</context>
<context>
    <name>KCustomMsgBox</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KTipsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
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
        <translation>剩余</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Live video</source>
        <translation>实时视频</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>Local settings</source>
        <translation>本地设置</translation>
    </message>
    <message>
        <source>Plan record</source>
        <translation>录像计划</translation>
    </message>
    <message>
        <source>Plan record settings</source>
        <translation>录像计划设置</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>锁屏</translation>
    </message>
    <message>
        <source>All connnected devices will be played automatically.</source>
        <translation>所有已连接的设备将自动播放。</translation>
    </message>
    <message>
        <source>Are you sure to quit app?</source>
        <translation>确定要退出程序吗？</translation>
    </message>
    <message>
        <source>Login is on but no password is set. Please set one in Local settings.</source>
        <translation>已开启登录，但未设置密码。请在本地设置中设置密码。</translation>
    </message>
</context>
<context>
    <name>PlanRecordWgt</name>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
</context>
<context>
    <name>TQLocalRecordListWgt</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Show Finder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
</context>
<context>
    <name>TQLocalRecordPlayer</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>TQMDSnapWgt</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>choose file path</source>
        <translation>选择文件路径</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
</context>
<context>
    <name>TQSDCardRecordPlayer</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>File: %1
Begin: %2
End: %3</source>
        <translation>文件：%1
开始：%2
结束：%3</translation>
    </message>
    <message>
        <source>Current is the first page!</source>
        <translation>当前已是第一页！</translation>
    </message>
    <message>
        <source>Current is the last page!</source>
        <translation>当前已是最后一页！</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>正在播放</translation>
    </message>
    <message>
        <source>Current file is the first video!</source>
        <translation>当前文件已是第一个视频！</translation>
    </message>
    <message>
        <source>Current file is the last video!</source>
        <translation>当前文件已是最后一个视频！</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Save snap photos successfully!</source>
        <translation>抓拍图片保存成功!</translation>
    </message>
    <message>
        <source>Save snap photos failed!</source>
        <translation>抓拍图片保存失败!</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>第一页</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>最后一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Play next video</source>
        <translation>播放下一个视频</translation>
    </message>
    <message>
        <source>Play previous video</source>
        <translation>播放上一个视频</translation>
    </message>
    <message>
        <source>Snap one picture</source>
        <translation>抓拍一张图片</translation>
    </message>
</context>
<context>
    <name>TQ_AS_AlarmTimeWnd</name>
    <message>
        <source>Alarm Time Setting</source>
        <translation>报警时间设置</translation>
    </message>
    <message>
        <source>Alarm time:</source>
        <translation>报警时间：</translation>
    </message>
    <message>
        <source>All time</source>
        <translation>全部时间</translation>
    </message>
    <message>
        <source>Clear time</source>
        <translation>清除时间</translation>
    </message>
</context>
<context>
    <name>TQ_AS_IODetectWnd</name>
    <message>
        <source>IO Dection Setting</source>
        <translation>IO 检测设置</translation>
    </message>
    <message>
        <source>I/O setting:</source>
        <translation>I/O 设置：</translation>
    </message>
    <message>
        <source>IO Check</source>
        <translation>IO 检测</translation>
    </message>
    <message>
        <source>Sensor type:</source>
        <translation>传感器类型：</translation>
    </message>
    <message>
        <source>Always open</source>
        <translation>常开</translation>
    </message>
    <message>
        <source>Always close</source>
        <translation>常闭</translation>
    </message>
</context>
<context>
    <name>TQ_AS_LinkageAlarmWnd</name>
    <message>
        <source>Linkage Alarm Setting</source>
        <translation>联动报警设置</translation>
    </message>
    <message>
        <source>Send picture to E-mail when receive alarm.</source>
        <translation>报警时发送图片到邮箱。</translation>
    </message>
    <message>
        <source>E-mail setting</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <source>Send picture to FTP server when receive alarm.</source>
        <translation>报警时发送图片到FTP服务器。</translation>
    </message>
    <message>
        <source>FTP setting</source>
        <translation>FTP设置</translation>
    </message>
    <message>
        <source>Send video to FTP server when receive alarm.</source>
        <translation>报警时发送视频到FTP服务器。</translation>
    </message>
    <message>
        <source>Send picture to memory when receive alarm.</source>
        <translation>报警时保存图片到存储卡。</translation>
    </message>
    <message>
        <source>Send video to memory when receive alarm.</source>
        <translation>报警时保存视频到存储卡。</translation>
    </message>
    <message>
        <source>Linkage I/O output when receive alarm.</source>
        <translation>报警时联动I/O输出。</translation>
    </message>
    <message>
        <source>Output time:</source>
        <translation>输出时间：</translation>
    </message>
    <message>
        <source>second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Linkage preset bit when receive alarm.</source>
        <translation>报警时联动预置位。</translation>
    </message>
    <message>
        <source>Preset bit:</source>
        <translation>预置位：</translation>
    </message>
    <message>
        <source>Linkage speaker when receive alarm.</source>
        <translation>报警时联动喇叭。</translation>
    </message>
    <message>
        <source>Time length:</source>
        <translation>时长：</translation>
    </message>
    <message>
        <source>Trigger linkage alarm method</source>
        <translation>联动报警触发方式</translation>
    </message>
    <message>
        <source>Alone Trigger</source>
        <translation>单独触发</translation>
    </message>
    <message>
        <source>Combination Trigger</source>
        <translation>组合触发</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
</context>
<context>
    <name>TQ_AS_MontionDetectWnd</name>
    <message>
        <source>Motion Dectect Setting</source>
        <translation>移动侦测设置</translation>
    </message>
    <message>
        <source>Window1</source>
        <translation>区域1</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>灵敏度：</translation>
    </message>
    <message>
        <source>Window2</source>
        <translation>区域2</translation>
    </message>
    <message>
        <source>Window3</source>
        <translation>区域3</translation>
    </message>
    <message>
        <source>Window4</source>
        <translation>区域4</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
</context>
<context>
    <name>TQ_AS_TemperDectectWnd</name>
    <message>
        <source>Temperature Dectect Setting</source>
        <translation>温度检测设置</translation>
    </message>
    <message>
        <source>Temperature alarm check:</source>
        <translation>温度报警检测：</translation>
    </message>
    <message>
        <source>Always open</source>
        <translation>常开</translation>
    </message>
    <message>
        <source>Always close</source>
        <translation>常闭</translation>
    </message>
    <message>
        <source>Lower than:</source>
        <translation>低于：</translation>
    </message>
    <message>
        <source>Higher than:</source>
        <translation>高于：</translation>
    </message>
    <message>
        <source>Humidity Alarm Check:</source>
        <translation>湿度报警检测：</translation>
    </message>
    <message>
        <source>Always Open</source>
        <translation>常开</translation>
    </message>
    <message>
        <source>Always Close</source>
        <translation>常闭</translation>
    </message>
    <message>
        <source> Lower than:</source>
        <translation> 低于：</translation>
    </message>
    <message>
        <source>The temperature and humidity limits must be whole numbers from -32768 to 32767.</source>
        <translation>温度和湿度的上下限必须是 -32768 到 32767 之间的整数。</translation>
    </message>
</context>
<context>
    <name>TQ_AS_VoiceDectectWnd</name>
    <message>
        <source>Voice Dectect Setting</source>
        <translation>声音检测设置</translation>
    </message>
    <message>
        <source>Voice detect:</source>
        <translation>声音检测：</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Voice detect sensitivity:</source>
        <translation>声音检测灵敏度：</translation>
    </message>
</context>
<context>
    <name>TQ_AddDeviceDlg</name>
    <message>
        <source>Add Devices</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Camera name:</source>
        <translation>摄像机名称：</translation>
    </message>
    <message>
        <source>DID:</source>
        <translation>DID：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Camera type:</source>
        <translation>摄像机类型：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Camera group:</source>
        <translation>摄像机分组：</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>LAN Search</source>
        <translation>局域网搜索</translation>
    </message>
    <message>
        <source>DID(P2P)</source>
        <translation>DID(P2P)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>System firmware version:</source>
        <translation>系统固件版本：</translation>
    </message>
    <message>
        <source>App firmware version:</source>
        <translation>应用固件版本：</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>HTTP port:</source>
        <translation>HTTP端口：</translation>
    </message>
    <message>
        <source>Mac address:</source>
        <translation>MAC地址：</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>DNS1:</source>
        <translation>DNS1：</translation>
    </message>
    <message>
        <source>DNS2:</source>
        <translation>DNS2：</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>DID Create QR</source>
        <translation>生成DID二维码</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Auto get IP address</source>
        <translation>自动获取IP地址</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Http port:</source>
        <translation>HTTP端口：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>P2P</source>
        <translation>P2P</translation>
    </message>
    <message>
        <source>No P2P</source>
        <translation>非P2P</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Http port</source>
        <translation>HTTP端口</translation>
    </message>
    <message>
        <source>Mac address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>系列</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Http Port</source>
        <translation>HTTP端口</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>DDNS/IP</source>
        <translation>DDNS/IP</translation>
    </message>
    <message>
        <source>DID</source>
        <translation>DID</translation>
    </message>
    <message>
        <source>user name cannot be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <source>input did invalid!</source>
        <translation>输入的DID无效！</translation>
    </message>
    <message>
        <source>IP input invalid!</source>
        <translation>输入的IP无效！</translation>
    </message>
    <message>
        <source>input camera name invalid!</source>
        <translation>输入的摄像机名称无效！</translation>
    </message>
    <message>
        <source>The address is longer than 31 bytes!</source>
        <translation>地址超过31个字节！</translation>
    </message>
    <message>
        <source>The port must be between 1 and 65535!</source>
        <translation>端口必须在1到65535之间！</translation>
    </message>
    <message>
        <source>The user name is longer than 31 bytes!</source>
        <translation>用户名超过31个字节！</translation>
    </message>
    <message>
        <source>The password is longer than 31 bytes!</source>
        <translation>密码超过31个字节！</translation>
    </message>
    <message>
        <source>Save failed for the device already exists!</source>
        <translation>保存失败，设备已存在！</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>保存失败！</translation>
    </message>
    <message>
        <source>Save Success, Do you want close the dialog?</source>
        <translation>保存成功，是否关闭对话框？</translation>
    </message>
    <message>
        <source>Do you sure to setting the device information?</source>
        <translation>确定要设置设备信息吗？</translation>
    </message>
    <message>
        <source>Subnet mask input invalid!</source>
        <translation>输入的子网掩码无效！</translation>
    </message>
    <message>
        <source>Gateway input invalid!</source>
        <translation>输入的网关无效！</translation>
    </message>
    <message>
        <source>DNS input invalid!</source>
        <translation>输入的DNS无效！</translation>
    </message>
    <message>
        <source>The user name and the password may have at most 63 bytes!</source>
        <translation>用户名和密码最多63个字节！</translation>
    </message>
    <message>
        <source>Set up the device information failed!</source>
        <translation>设置设备信息失败！</translation>
    </message>
    <message>
        <source>Succeed!</source>
        <translation>成功！</translation>
    </message>
    <message>
        <source>No initialized!</source>
        <translation>未初始化！</translation>
    </message>
    <message>
        <source>param invalid!</source>
        <translation>参数无效！</translation>
    </message>
    <message>
        <source>Username or password wrong!</source>
        <translation>用户名或密码错误！</translation>
    </message>
    <message>
        <source>Need authentication!</source>
        <translation>需要认证！</translation>
    </message>
    <message>
        <source>No net adapter!</source>
        <translation>没有网卡！</translation>
    </message>
    <message>
        <source>Get adapter failed!</source>
        <translation>获取网卡失败！</translation>
    </message>
    <message>
        <source>Create sockect failed!</source>
        <translation>创建套接字失败！</translation>
    </message>
    <message>
        <source>Successfully set up the device information!</source>
        <translation>设置设备信息成功！</translation>
    </message>
    <message>
        <source>The device did not answer.</source>
        <translation>设备没有应答。</translation>
    </message>
    <message>
        <source>Set up information successfully!</source>
        <translation>设置信息成功！</translation>
    </message>
    <message>
        <source>Device is restarting...,Please try again later.</source>
        <translation>设备正在重启……请稍后再试。</translation>
    </message>
    <message>
        <source>More devices answered than are shown</source>
        <translation>应答的设备多于列表中显示的设备</translation>
    </message>
</context>
<context>
    <name>TQ_AddUserInfoDlg</name>
    <message>
        <source>User name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>角色：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>访客</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
</context>
<context>
    <name>TQ_AppManager</name>
    <message>
        <source>Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙语</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利语</translation>
    </message>
    <message>
        <source>Janpanese</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Tradition Chinese</source>
        <translation>繁体中文</translation>
    </message>
    <message>
        <source>Status unknown</source>
        <translation>状态未知</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation>正在初始化</translation>
    </message>
    <message>
        <source>Connect Failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>已断开</translation>
    </message>
    <message>
        <source>Invalid ID</source>
        <translation>无效的 ID</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Connect timeout</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>Username or password error</source>
        <translation>用户名或密码错误</translation>
    </message>
    <message>
        <source>Invalid App</source>
        <translation>无效的应用</translation>
    </message>
    <message>
        <source>Exceed max user</source>
        <translation>超过最大用户数</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>P2P Device</source>
        <translation>P2P 设备</translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation>IP 设备</translation>
    </message>
    <message>
        <source>Default P2P Device</source>
        <translation>默认 P2P 设备</translation>
    </message>
    <message>
        <source>Default IP Device</source>
        <translation>默认 IP 设备</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>未安装</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>This program is running already.</source>
        <translation>本程序已在运行。</translation>
    </message>
    <message>
        <source>The program has to stop: %1</source>
        <translation>程序必须停止：%1</translation>
    </message>
    <message>
        <source>The database %1 cannot be used. It was left untouched. Devices and settings changed now will not be saved.</source>
        <translation>数据库 %1 无法使用，已保持原样。现在更改的设备和设置不会被保存。</translation>
    </message>
    <message>
        <source>The database %1 cannot be created. Devices and settings changed now will not be saved.</source>
        <translation>无法创建数据库 %1。现在更改的设备和设置不会被保存。</translation>
    </message>
    <message>
        <source>The lock that keeps a second copy of this program out cannot be taken (%1). This copy runs, but a second one started now would not be kept out.</source>
        <translation>无法取得防止本程序第二个副本运行的锁 (%1)。本副本照常运行，但现在启动的第二个副本将不会被阻止。</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_AudioSetWnd</name>
    <message>
        <source>Video Codec</source>
        <translation>视频编码</translation>
    </message>
    <message>
        <source>Picture  rate:</source>
        <translation>图像速率：</translation>
    </message>
    <message>
        <source>First Stream Settings</source>
        <translation>主码流设置</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>帧率：</translation>
    </message>
    <message>
        <source>Bit Rate:</source>
        <translation>码率：</translation>
    </message>
    <message>
        <source>Rate Control:</source>
        <translation>码率控制：</translation>
    </message>
    <message>
        <source>Sound Open:</source>
        <translation>开启声音：</translation>
    </message>
    <message>
        <source>Second Stream Settings</source>
        <translation>子码流设置</translation>
    </message>
    <message>
        <source>Third Stream Settings</source>
        <translation>第三码流设置</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Audio Set</source>
        <translation>音频设置</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>音频设置</translation>
    </message>
    <message>
        <source>Audio codec:</source>
        <translation>音频编码：</translation>
    </message>
    <message>
        <source>Microphone volume:</source>
        <translation>麦克风音量：</translation>
    </message>
    <message>
        <source>Speaker volume:</source>
        <translation>扬声器音量：</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Overlay device name:</source>
        <translation>叠加设备名称：</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Overlay device time:</source>
        <translation>叠加设备时间：</translation>
    </message>
    <message>
        <source>Overlay temperature:</source>
        <translation>叠加温度：</translation>
    </message>
    <message>
        <source>Night Vision</source>
        <translation>夜视</translation>
    </message>
    <message>
        <source>Switch Model:</source>
        <translation>切换模式：</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Switch the brightness:</source>
        <translation>切换亮度：</translation>
    </message>
    <message>
        <source>Manually</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Manually:</source>
        <translation>手动：</translation>
    </message>
    <message>
        <source>Night model</source>
        <translation>夜间模式</translation>
    </message>
    <message>
        <source>Day model</source>
        <translation>白天模式</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Night time:</source>
        <translation>夜间时间：</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_DDNSSetWnd</name>
    <message>
        <source>Dynamic DNS Settings</source>
        <translation>动态域名设置</translation>
    </message>
    <message>
        <source>Manufacturer dynamic DNS</source>
        <translation>厂商动态域名</translation>
    </message>
    <message>
        <source>DDNS sevice:</source>
        <translation>DDNS服务：</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>DDNS :</source>
        <translation>DDNS：</translation>
    </message>
    <message>
        <source>Third party dynamic DNS</source>
        <translation>第三方动态域名</translation>
    </message>
    <message>
        <source>Dynamic DNS sevice</source>
        <translation>动态域名服务</translation>
    </message>
    <message>
        <source>Dynamic DNS server:</source>
        <translation>动态域名服务器：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>DDNS:</source>
        <translation>DDNS：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_DeviceInfoWnd</name>
    <message>
        <source>Device Status</source>
        <translation>设备状态</translation>
    </message>
    <message>
        <source>Current Visitor number:</source>
        <translation>当前访问人数:</translation>
    </message>
    <message>
        <source>Network Status:</source>
        <translation>网络状态:</translation>
    </message>
    <message>
        <source>SD/TF Record Status:</source>
        <translation>SD/TF卡录像状态:</translation>
    </message>
    <message>
        <source>SD/TF Status:</source>
        <translation>SD/TF卡状态:</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>MAC地址:</translation>
    </message>
    <message>
        <source>DID:</source>
        <translation>DID:</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>System Firm Version:</source>
        <translation>系统固件版本:</translation>
    </message>
    <message>
        <source>P2P Version:</source>
        <translation>P2P版本:</translation>
    </message>
    <message>
        <source>P2P Build Time:</source>
        <translation>P2P编译时间:</translation>
    </message>
    <message>
        <source>Current visitor number:</source>
        <translation>当前访问人数:</translation>
    </message>
    <message>
        <source>Network status:</source>
        <translation>网络状态:</translation>
    </message>
    <message>
        <source>Memory card recording status:</source>
        <translation>存储卡录像状态:</translation>
    </message>
    <message>
        <source>Memory card status:</source>
        <translation>存储卡状态:</translation>
    </message>
    <message>
        <source>MAC address:</source>
        <translation>MAC地址:</translation>
    </message>
    <message>
        <source>WiFi MAC address:</source>
        <translation>WiFi MAC地址:</translation>
    </message>
    <message>
        <source>DDNS:</source>
        <translation>DDNS:</translation>
    </message>
    <message>
        <source>System firmware version:</source>
        <translation>系统固件版本:</translation>
    </message>
    <message>
        <source>P2P version:</source>
        <translation>P2P版本:</translation>
    </message>
    <message>
        <source>P2P bulid time:</source>
        <translation>P2P编译时间:</translation>
    </message>
    <message>
        <source>free capacity</source>
        <translation>剩余容量</translation>
    </message>
    <message>
        <source>Total capacity</source>
        <translation>总容量</translation>
    </message>
    <message>
        <source>Scheduled video available</source>
        <translation>计划录像可用</translation>
    </message>
    <message>
        <source>Scheduled video is not available</source>
        <translation>计划录像不可用</translation>
    </message>
    <message>
        <source>Video coverage is not available</source>
        <translation>录像覆盖不可用</translation>
    </message>
    <message>
        <source>Video coverage available</source>
        <translation>录像覆盖可用</translation>
    </message>
    <message>
        <source>Video channel</source>
        <translation>视频通道</translation>
    </message>
    <message>
        <source>Video Channel</source>
        <translation>视频通道</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_NetworkSetWnd</name>
    <message>
        <source>Network Settings</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>Auto get</source>
        <translation>自动获取</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Default gateway:</source>
        <translation>默认网关：</translation>
    </message>
    <message>
        <source>DDNS1:</source>
        <translation>DDNS1：</translation>
    </message>
    <message>
        <source>DDNS2:</source>
        <translation>DDNS2：</translation>
    </message>
    <message>
        <source>HTTP port:</source>
        <translation>HTTP端口：</translation>
    </message>
    <message>
        <source>Port mapping:</source>
        <translation>端口映射：</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>RTSP</source>
        <translation>RTSP</translation>
    </message>
    <message>
        <source>RTSP check:</source>
        <translation>RTSP验证：</translation>
    </message>
    <message>
        <source>RTSP port:</source>
        <translation>RTSP端口：</translation>
    </message>
    <message>
        <source>Omvif</source>
        <translation>Omvif</translation>
    </message>
    <message>
        <source>Omvif setting:</source>
        <translation>Omvif设置：</translation>
    </message>
    <message>
        <source>Omvif check:</source>
        <translation>Omvif验证：</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_OtherSetWnd</name>
    <message>
        <source>OSD Setting</source>
        <translation>OSD设置</translation>
    </message>
    <message>
        <source>OSD Settting</source>
        <translation>OSD设置</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称:</translation>
    </message>
    <message>
        <source>Overlay name</source>
        <translation>叠加名称</translation>
    </message>
    <message>
        <source>Overlay time</source>
        <translation>叠加时间</translation>
    </message>
    <message>
        <source>Display temperature and humidity</source>
        <translation>显示温湿度</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Audio Setting</source>
        <translation>音频设置</translation>
    </message>
    <message>
        <source>Mic volume:</source>
        <translation>麦克风音量:</translation>
    </message>
    <message>
        <source>Speaker volume:</source>
        <translation>扬声器音量:</translation>
    </message>
    <message>
        <source>AC Frequency</source>
        <translation>电源频率</translation>
    </message>
    <message>
        <source>AC frequency:</source>
        <translation>电源频率:</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>维护</translation>
    </message>
    <message>
        <source>Reboot camera</source>
        <translation>重启摄像机</translation>
    </message>
    <message>
        <source>Restore to default</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Are you sure to reboot camera?</source>
        <translation>确定要重启摄像机吗?</translation>
    </message>
    <message>
        <source>Are you sure to reset camera to default param?</source>
        <translation>确定要将摄像机恢复出厂设置吗?</translation>
    </message>
    <message>
        <source>Set up successfully!</source>
        <translation>设置成功!</translation>
    </message>
    <message>
        <source>Setting camera information failed!</source>
        <translation>设置摄像机信息失败!</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_SDCardSetWnd</name>
    <message>
        <source>SD/TF card management</source>
        <translation>SD/TF卡管理</translation>
    </message>
    <message>
        <source>SD/TF card status:</source>
        <translation>SD/TF卡状态：</translation>
    </message>
    <message>
        <source>Total capacity:</source>
        <translation>总容量：</translation>
    </message>
    <message>
        <source>Surplus capacity:</source>
        <translation>剩余容量：</translation>
    </message>
    <message>
        <source>Find SD/TF record</source>
        <translation>查找SD/TF卡录像</translation>
    </message>
    <message>
        <source>Find SD/TF picture</source>
        <translation>查找SD/TF卡图片</translation>
    </message>
    <message>
        <source>If you insert a 64GB above capacity card, please use the formatting features, the SD/ TF card format, and then view the SD/ TF Card status.</source>
        <translation>如果插入的卡容量大于64GB，请先使用格式化功能格式化SD/TF卡，然后再查看SD/TF卡状态。</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Format SD/TF card</source>
        <translation>格式化SD/TF卡</translation>
    </message>
    <message>
        <source>SD/TF card record</source>
        <translation>SD/TF卡录像</translation>
    </message>
    <message>
        <source>SD/TF Plan Record</source>
        <translation>SD/TF卡计划录像</translation>
    </message>
    <message>
        <source>Plan record:</source>
        <translation>计划录像：</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Record file time:</source>
        <translation>录像文件时长：</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>The record length can be set from 2 to 15 minutes</source>
        <translation>录像时长可设置为2到15分钟</translation>
    </message>
    <message>
        <source>Video stream:</source>
        <translation>视频码流：</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>已插入</translation>
    </message>
    <message>
        <source>No Insert</source>
        <translation>未插入</translation>
    </message>
    <message>
        <source>The record length can be set from 2 to 15 minutes!</source>
        <translation>录像时长可设置为2到15分钟！</translation>
    </message>
    <message>
        <source>Do you sure to format memory card?</source>
        <translation>确定要格式化存储卡吗？</translation>
    </message>
    <message>
        <source>Set memory card information succced!</source>
        <translation>设置存储卡信息成功！</translation>
    </message>
    <message>
        <source>Set memory card information failed!</source>
        <translation>设置存储卡信息失败！</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_TimeSetWnd</name>
    <message>
        <source>Time Setting</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>Current time:</source>
        <translation>当前时间:</translation>
    </message>
    <message>
        <source>TimeZone setting:</source>
        <translation>时区设置:</translation>
    </message>
    <message>
        <source>Automatic synchronize with PC:</source>
        <translation>与电脑时间同步:</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>Open NTP Server</source>
        <translation>启用NTP服务器</translation>
    </message>
    <message>
        <source>NTP server:</source>
        <translation>NTP服务器:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Set datetime information succeed!</source>
        <translation>设置时间信息成功!</translation>
    </message>
    <message>
        <source>Set datetime information failed!</source>
        <translation>设置时间信息失败!</translation>
    </message>
    <message>
        <source>datetimeZone1</source>
        <translation>(UTC-11:00) 中途岛, 萨摩亚</translation>
    </message>
    <message>
        <source>datetimeZone2</source>
        <translation>(UTC-10:00) 夏威夷</translation>
    </message>
    <message>
        <source>datetimeZone3</source>
        <translation>(UTC-09:00) 阿拉斯加</translation>
    </message>
    <message>
        <source>datetimeZone4</source>
        <translation>(UTC-08:00) 太平洋时间(美国和加拿大)</translation>
    </message>
    <message>
        <source>datetimeZone5</source>
        <translation>(UTC-07:00) 山地时间(美国和加拿大)</translation>
    </message>
    <message>
        <source>datetimeZone6</source>
        <translation>(UTC-06:00) 中部时间(美国和加拿大), 墨西哥城</translation>
    </message>
    <message>
        <source>datetimeZone7</source>
        <translation>(UTC-05:00) 东部时间(美国和加拿大), 波哥大, 利马</translation>
    </message>
    <message>
        <source>datetimeZone8</source>
        <translation>(UTC-04:00) 大西洋时间(加拿大), 加拉加斯, 拉巴斯</translation>
    </message>
    <message>
        <source>datetimeZone9</source>
        <translation>(UTC-03:30) 纽芬兰</translation>
    </message>
    <message>
        <source>datetimeZone10</source>
        <translation>(UTC-03:00) 巴西利亚, 布宜诺斯艾利斯, 乔治敦</translation>
    </message>
    <message>
        <source>datetimeZone11</source>
        <translation>(UTC-02:00) 中大西洋</translation>
    </message>
    <message>
        <source>datetimeZone12</source>
        <translation>(UTC-01:00) 亚速尔群岛, 佛得角群岛</translation>
    </message>
    <message>
        <source>datetimeZone13</source>
        <translation>(UTC+00:00) 格林威治标准时间: 都柏林, 爱丁堡, 里斯本, 伦敦</translation>
    </message>
    <message>
        <source>datetimeZone14</source>
        <translation>(UTC+01:00) 阿姆斯特丹, 柏林, 罗马, 巴黎, 马德里</translation>
    </message>
    <message>
        <source>datetimeZone15</source>
        <translation>(UTC+02:00) 雅典, 伊斯坦布尔, 开罗, 赫尔辛基</translation>
    </message>
    <message>
        <source>datetimeZone16</source>
        <translation>(UTC+03:00) 莫斯科, 巴格达, 内罗毕</translation>
    </message>
    <message>
        <source>datetimeZone17</source>
        <translation>(UTC+03:30) 德黑兰</translation>
    </message>
    <message>
        <source>datetimeZone18</source>
        <translation>(UTC+04:00) 阿布扎比, 马斯喀特, 巴库</translation>
    </message>
    <message>
        <source>datetimeZone19</source>
        <translation>(UTC+04:30) 喀布尔</translation>
    </message>
    <message>
        <source>datetimeZone20</source>
        <translation>(UTC+05:00) 伊斯兰堡, 卡拉奇, 塔什干</translation>
    </message>
    <message>
        <source>datetimeZone21</source>
        <translation>(UTC+05:30) 金奈, 加尔各答, 孟买, 新德里</translation>
    </message>
    <message>
        <source>datetimeZone22</source>
        <translation>(UTC+06:00) 阿拉木图, 达卡, 新西伯利亚</translation>
    </message>
    <message>
        <source>datetimeZone23</source>
        <translation>(UTC+07:00) 曼谷, 河内, 雅加达</translation>
    </message>
    <message>
        <source>datetimeZone24</source>
        <translation>(UTC+08:00) 北京, 香港, 新加坡, 台北</translation>
    </message>
    <message>
        <source>datetimeZone25</source>
        <translation>(UTC+09:00) 东京, 首尔, 大阪</translation>
    </message>
    <message>
        <source>datetimeZone26</source>
        <translation>(UTC+09:30) 阿德莱德, 达尔文</translation>
    </message>
    <message>
        <source>datetimeZone27</source>
        <translation>(UTC+10:00) 堪培拉, 墨尔本, 悉尼, 关岛</translation>
    </message>
    <message>
        <source>datetimeZone28</source>
        <translation>(UTC+11:00) 马加丹, 所罗门群岛, 新喀里多尼亚</translation>
    </message>
    <message>
        <source>datetimeZone29</source>
        <translation>(UTC+12:00) 奥克兰, 惠灵顿, 斐济</translation>
    </message>
    <message>
        <source>datetimeZone_x1</source>
        <translation>(UTC-12:00) International Date Line West</translation>
    </message>
    <message>
        <source>datetimeZone_x2</source>
        <translation>(UTC-11:00) Apia</translation>
    </message>
    <message>
        <source>datetimeZone_x3</source>
        <translation>(UTC-10:00) Honolulu</translation>
    </message>
    <message>
        <source>datetimeZone_x4</source>
        <translation>(UTC-09:00) Anchorage</translation>
    </message>
    <message>
        <source>datetimeZone_x5</source>
        <translation>(UTC-08:00) Los Angeles</translation>
    </message>
    <message>
        <source>datetimeZone_x6</source>
        <translation>(UTC-07:00) Denver</translation>
    </message>
    <message>
        <source>datetimeZone_x7</source>
        <translation>(UTC-07:00) Tegucigalpa</translation>
    </message>
    <message>
        <source>datetimeZone_x8</source>
        <translation>(UTC-07:00) Phoenix</translation>
    </message>
    <message>
        <source>datetimeZone_x9</source>
        <translation>(UTC-06:00) Winnipeg</translation>
    </message>
    <message>
        <source>datetimeZone_x10</source>
        <translation>(UTC-06:00) Mexico City</translation>
    </message>
    <message>
        <source>datetimeZone_x11</source>
        <translation>(UTC-06:00) Chicago</translation>
    </message>
    <message>
        <source>datetimeZone_x12</source>
        <translation>(UTC-06:00) Costa Rica</translation>
    </message>
    <message>
        <source>datetimeZone_x13</source>
        <translation>(UTC-06:00) Regina</translation>
    </message>
    <message>
        <source>datetimeZone_x14</source>
        <translation>(UTC-05:00) Indianapolis</translation>
    </message>
    <message>
        <source>datetimeZone_x15</source>
        <translation>(UTC-05:00) New York</translation>
    </message>
    <message>
        <source>datetimeZone_x16</source>
        <translation>(UTC-05:00) Bogota</translation>
    </message>
    <message>
        <source>datetimeZone_x17</source>
        <translation>(UTC-04:00) Santiago</translation>
    </message>
    <message>
        <source>datetimeZone_x18</source>
        <translation>(UTC-04:00) Montreal</translation>
    </message>
    <message>
        <source>datetimeZone_x19</source>
        <translation>(UTC-03:30) Newfoundland</translation>
    </message>
    <message>
        <source>datetimeZone_x20</source>
        <translation>(UTC-03:00) Thule</translation>
    </message>
    <message>
        <source>datetimeZone_x21</source>
        <translation>(UTC-03:00) Buenos Aires</translation>
    </message>
    <message>
        <source>datetimeZone_x22</source>
        <translation>(UTC-03:00) Sao Paulo</translation>
    </message>
    <message>
        <source>datetimeZone_x23</source>
        <translation>(UTC-03:00) Recife</translation>
    </message>
    <message>
        <source>datetimeZone_x24</source>
        <translation>(UTC-02:00) South Georgia</translation>
    </message>
    <message>
        <source>datetimeZone_x25</source>
        <translation>(UTC-02:00) Montevideo</translation>
    </message>
    <message>
        <source>datetimeZone_x26</source>
        <translation>(UTC-01:00) Cape Verde</translation>
    </message>
    <message>
        <source>datetimeZone_x27</source>
        <translation>(UTC-01:00) Azores</translation>
    </message>
    <message>
        <source>datetimeZone_x28</source>
        <translation>(UTC+00:00) Dublin</translation>
    </message>
    <message>
        <source>datetimeZone_x29</source>
        <translation>(UTC+00:00) Casablanca</translation>
    </message>
    <message>
        <source>datetimeZone_x30</source>
        <translation>(UTC+01:00) Amsterdam</translation>
    </message>
    <message>
        <source>datetimeZone_x31</source>
        <translation>(UTC+01:00) Belgrade</translation>
    </message>
    <message>
        <source>datetimeZone_x32</source>
        <translation>(UTC+01:00) Brussels</translation>
    </message>
    <message>
        <source>datetimeZone_x33</source>
        <translation>(UTC+01:00) Warsaw</translation>
    </message>
    <message>
        <source>datetimeZone_x34</source>
        <translation>(UTC+01:00) Lagos</translation>
    </message>
    <message>
        <source>datetimeZone_x35</source>
        <translation>(UTC+02:00) Athens</translation>
    </message>
    <message>
        <source>datetimeZone_x36</source>
        <translation>(UTC+02:00) Bucharest</translation>
    </message>
    <message>
        <source>datetimeZone_x37</source>
        <translation>(UTC+02:00) Harare</translation>
    </message>
    <message>
        <source>datetimeZone_x38</source>
        <translation>(UTC+02:00) Helsinki</translation>
    </message>
    <message>
        <source>datetimeZone_x39</source>
        <translation>(UTC+02:00) Amman</translation>
    </message>
    <message>
        <source>datetimeZone_x40</source>
        <translation>(UTC+02:00) Windhoek</translation>
    </message>
    <message>
        <source>datetimeZone_x41</source>
        <translation>(UTC+02:00) Beirut</translation>
    </message>
    <message>
        <source>datetimeZone_x42</source>
        <translation>(UTC+03:00) Baghdad</translation>
    </message>
    <message>
        <source>datetimeZone_x43</source>
        <translation>(UTC+03:00) Kuwait</translation>
    </message>
    <message>
        <source>datetimeZone_x44</source>
        <translation>(UTC+03:00) Moscow</translation>
    </message>
    <message>
        <source>datetimeZone_x45</source>
        <translation>(UTC+03:00) Nairobi</translation>
    </message>
    <message>
        <source>datetimeZone_x46</source>
        <translation>(UTC+03:00) Minsk</translation>
    </message>
    <message>
        <source>datetimeZone_x47</source>
        <translation>(UTC+04:00) Dubai</translation>
    </message>
    <message>
        <source>datetimeZone_x48</source>
        <translation>(UTC+04:00) Baku</translation>
    </message>
    <message>
        <source>datetimeZone_x49</source>
        <translation>(UTC+04:00) Yerevan</translation>
    </message>
    <message>
        <source>datetimeZone_x50</source>
        <translation>(UTC+04:30) Kabul</translation>
    </message>
    <message>
        <source>datetimeZone_x51</source>
        <translation>(UTC+05:00) Yekaterinburg</translation>
    </message>
    <message>
        <source>datetimeZone_x52</source>
        <translation>(UTC+05:00) Karachi</translation>
    </message>
    <message>
        <source>datetimeZone_x53</source>
        <translation>(UTC+05:30) Calcutta</translation>
    </message>
    <message>
        <source>datetimeZone_x54</source>
        <translation>(UTC+05:45) Katmandu</translation>
    </message>
    <message>
        <source>datetimeZone_x55</source>
        <translation>(UTC+06:00) Almaty</translation>
    </message>
    <message>
        <source>datetimeZone_x56</source>
        <translation>(UTC+06:00) Dhaka</translation>
    </message>
    <message>
        <source>datetimeZone_x57</source>
        <translation>(UTC+06:00) Colombo</translation>
    </message>
    <message>
        <source>datetimeZone_x58</source>
        <translation>(UTC+06:30) Rangoon</translation>
    </message>
    <message>
        <source>datetimeZone_x59</source>
        <translation>(UTC+07:00) Bangkok</translation>
    </message>
    <message>
        <source>datetimeZone_x60</source>
        <translation>(UTC+07:00) Krasnoyarsk</translation>
    </message>
    <message>
        <source>datetimeZone_x61</source>
        <translation>(UTC+08:00) Hong Kong</translation>
    </message>
    <message>
        <source>datetimeZone_x62</source>
        <translation>(UTC+08:00) Irkutsk</translation>
    </message>
    <message>
        <source>datetimeZone_x63</source>
        <translation>(UTC+08:00) Kuala Lumpur</translation>
    </message>
    <message>
        <source>datetimeZone_x64</source>
        <translation>(UTC+08:00) Perth</translation>
    </message>
    <message>
        <source>datetimeZone_x65</source>
        <translation>(UTC+08:00) Taipei</translation>
    </message>
    <message>
        <source>datetimeZone_x66</source>
        <translation>(UTC+09:00) Tokyo</translation>
    </message>
    <message>
        <source>datetimeZone_x67</source>
        <translation>(UTC+09:00) Seoul</translation>
    </message>
    <message>
        <source>datetimeZone_x68</source>
        <translation>(UTC+09:00) Yakutsk</translation>
    </message>
    <message>
        <source>datetimeZone_x69</source>
        <translation>(UTC+09:30) Adelaide</translation>
    </message>
    <message>
        <source>datetimeZone_x70</source>
        <translation>(UTC+10:00) Brisbane</translation>
    </message>
    <message>
        <source>datetimeZone_x71</source>
        <translation>(UTC+10:00) Sydney</translation>
    </message>
    <message>
        <source>datetimeZone_x72</source>
        <translation>(UTC+10:00) Guam</translation>
    </message>
    <message>
        <source>datetimeZone_x73</source>
        <translation>(UTC+10:00) Hobart</translation>
    </message>
    <message>
        <source>datetimeZone_x74</source>
        <translation>(UTC+10:00) Vladivostok</translation>
    </message>
    <message>
        <source>datetimeZone_x75</source>
        <translation>(UTC+11:00) Magadan</translation>
    </message>
    <message>
        <source>datetimeZone_x76</source>
        <translation>(UTC+12:00) Auckland</translation>
    </message>
    <message>
        <source>datetimeZone_x77</source>
        <translation>(UTC+12:00) Fiji</translation>
    </message>
    <message>
        <source>datetimeZone_x78</source>
        <translation>(UTC+12:00) Majuro</translation>
    </message>
    <message>
        <source>datetimeZone_x79</source>
        <translation>(UTC+13:00) Tongatapu</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_UserSetWnd</name>
    <message>
        <source>User Setting</source>
        <translation>用户设置</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>角色：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>访客</translation>
    </message>
    <message>
        <source>Current Login User</source>
        <translation>当前登录用户</translation>
    </message>
    <message>
        <source>User Type</source>
        <translation>用户类型</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>login user</source>
        <translation>登录用户</translation>
    </message>
    <message>
        <source>user name cannot be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>用户名超过最大字符数！</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>密码超过最大字符数！</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>用户名不能包含字符：</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>密码不能包含字符：</translation>
    </message>
    <message>
        <source>More than the maximum number of users.</source>
        <translation>超过最大用户数。</translation>
    </message>
    <message>
        <source>Are you sure to delete the user?</source>
        <translation>确定要删除该用户吗？</translation>
    </message>
    <message>
        <source>Current user can&apos;t be deleted!</source>
        <translation>当前用户不能删除！</translation>
    </message>
    <message>
        <source>Add user information succeed!</source>
        <translation>添加用户信息成功！</translation>
    </message>
    <message>
        <source>Add user information failed!</source>
        <translation>添加用户信息失败！</translation>
    </message>
    <message>
        <source>Delete user information succeed!</source>
        <translation>删除用户信息成功！</translation>
    </message>
    <message>
        <source>Delete user information failed!</source>
        <translation>删除用户信息失败！</translation>
    </message>
    <message>
        <source>Set user information failed!</source>
        <translation>设置用户信息失败！</translation>
    </message>
    <message>
        <source>Edit user information succeed!</source>
        <translation>修改用户信息成功！</translation>
    </message>
    <message>
        <source>Edit user information failed!</source>
        <translation>修改用户信息失败！</translation>
    </message>
    <message>
        <source>Set user information succeed!</source>
        <translation>设置用户信息成功！</translation>
    </message>
    <message>
        <source>Device is rebooting, please wait a moment!</source>
        <translation>设备正在重启，请稍候！</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_WiFiSetWnd</name>
    <message>
        <source>WiFi Setting</source>
        <translation>WiFi设置</translation>
    </message>
    <message>
        <source>WiFi search list:</source>
        <translation>WiFi搜索列表：</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Open WiFi:</source>
        <translation>开启WiFi：</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID：</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>认证：</translation>
    </message>
    <message>
        <source>Encrypt:</source>
        <translation>加密：</translation>
    </message>
    <message>
        <source>WiFi password:</source>
        <translation>WiFi密码：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Encryption Type</source>
        <translation>加密类型</translation>
    </message>
    <message>
        <source>Signal Strength</source>
        <translation>信号强度</translation>
    </message>
    <message>
        <source>SSID can not be empty!</source>
        <translation>SSID不能为空！</translation>
    </message>
    <message>
        <source>The WiFi SSID exceeds the maximum number of characters!</source>
        <translation>WiFi SSID超过最大字符数！</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>密码超过最大字符数！</translation>
    </message>
    <message>
        <source>The WiFi SSID cannot contain charracter:</source>
        <translation>WiFi SSID不能包含字符：</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>密码不能包含字符：</translation>
    </message>
    <message>
        <source>Test WiFi success!</source>
        <translation>测试WiFi成功！</translation>
    </message>
    <message>
        <source>Test WiFi failed!</source>
        <translation>测试WiFi失败！</translation>
    </message>
    <message>
        <source>Set WiFi information to success!</source>
        <translation>设置WiFi信息成功！</translation>
    </message>
    <message>
        <source>Set WiFi information failed!</source>
        <translation>设置WiFi信息失败！</translation>
    </message>
    <message>
        <source>Device rebooting,please wait a moment!</source>
        <translation>设备重启中，请稍候！</translation>
    </message>
    <message>
        <source>Encryption type</source>
        <translation>加密类型</translation>
    </message>
    <message>
        <source>Signal strength</source>
        <translation>信号强度</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceAdvanceSetDlg</name>
    <message>
        <source>Device Info</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>User Set</source>
        <translation>用户设置</translation>
    </message>
    <message>
        <source>WiFi Set</source>
        <translation>WiFi设置</translation>
    </message>
    <message>
        <source>SD/TF Set</source>
        <translation>SD/TF卡设置</translation>
    </message>
    <message>
        <source>Other Set</source>
        <translation>其他设置</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>高级设置</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceAlarmSetDlg</name>
    <message>
        <source>Motion Detect</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>I/O Detect</source>
        <translation>I/O 检测</translation>
    </message>
    <message>
        <source>Temperature Detect</source>
        <translation>温度检测</translation>
    </message>
    <message>
        <source>Voice Detect</source>
        <translation>声音检测</translation>
    </message>
    <message>
        <source>Linkage Alarm</source>
        <translation>报警联动</translation>
    </message>
    <message>
        <source>Alarm Time</source>
        <translation>报警时间</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Alarm Settings</source>
        <translation>报警设置</translation>
    </message>
    <message>
        <source>The alarm setting is successful!</source>
        <translation>报警设置成功！</translation>
    </message>
    <message>
        <source>Alarm setting failed!</source>
        <translation>报警设置失败！</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceEditDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称:</translation>
    </message>
    <message>
        <source>DDNS/IP:</source>
        <translation>DDNS/IP:</translation>
    </message>
    <message>
        <source>Http port:</source>
        <translation>HTTP端口:</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>设备类型:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>分组:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>编辑设备</translation>
    </message>
    <message>
        <source>P2P</source>
        <translation>P2P</translation>
    </message>
    <message>
        <source>No P2P</source>
        <translation>非P2P</translation>
    </message>
    <message>
        <source>DID</source>
        <translation>DID</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Username is invalid!</source>
        <translation>用户名无效！</translation>
    </message>
    <message>
        <source>Device name is invalid!</source>
        <translation>设备名称无效！</translation>
    </message>
    <message>
        <source>DID is invalid!</source>
        <translation>DID无效！</translation>
    </message>
    <message>
        <source>IP is invalid!</source>
        <translation>IP无效！</translation>
    </message>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>用户名超过最大字符数！</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>密码超过最大字符数！</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>用户名不能包含字符：</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>密码不能包含字符：</translation>
    </message>
    <message>
        <source>The username is too long for the device!</source>
        <translation>用户名对设备来说太长！</translation>
    </message>
    <message>
        <source>The password is too long for the device!</source>
        <translation>密码对设备来说太长！</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>保存失败！</translation>
    </message>
    <message>
        <source>Save device succeed!</source>
        <translation>保存设备成功！</translation>
    </message>
    <message>
        <source>Do you sure to delete the device?</source>
        <translation>确定要删除该设备吗？</translation>
    </message>
    <message>
        <source>Failed to delete!</source>
        <translation>删除失败！</translation>
    </message>
</context>
<context>
    <name>TQ_EmailSetDlg</name>
    <message>
        <source>Sender Information</source>
        <translation>发件人信息</translation>
    </message>
    <message>
        <source>Security type:</source>
        <translation>加密类型：</translation>
    </message>
    <message>
        <source>Server port:</source>
        <translation>服务器端口：</translation>
    </message>
    <message>
        <source>Sender E-mail:</source>
        <translation>发件人邮箱：</translation>
    </message>
    <message>
        <source>Open E-mail author:</source>
        <translation>开启邮件认证：</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>Receiver Information</source>
        <translation>收件人信息</translation>
    </message>
    <message>
        <source>E-mail topic:</source>
        <translation>邮件主题：</translation>
    </message>
    <message>
        <source>E-mail content:</source>
        <translation>邮件内容：</translation>
    </message>
    <message>
        <source>Receiver1:</source>
        <translation>收件人1：</translation>
    </message>
    <message>
        <source>Receiver2:</source>
        <translation>收件人2：</translation>
    </message>
    <message>
        <source>Test E-mail</source>
        <translation>测试邮件</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Email Setting</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <source>Please input valid E-mail Server port!</source>
        <translation>请输入有效的邮件服务器端口！</translation>
    </message>
    <message>
        <source>Testing!</source>
        <translation>测试中！</translation>
    </message>
    <message>
        <source>Testing... Please wait a moment.</source>
        <translation>正在测试……请稍候。</translation>
    </message>
    <message>
        <source>Test E-mail succeed!</source>
        <translation>测试邮件成功！</translation>
    </message>
    <message>
        <source>Test E-mail failed for error!</source>
        <translation>测试邮件失败：出错！</translation>
    </message>
    <message>
        <source>Test E-mail failed for connect error!</source>
        <translation>测试邮件失败：连接错误！</translation>
    </message>
    <message>
        <source>Test E-mail failed for authroize error!</source>
        <translation>测试邮件失败：认证错误！</translation>
    </message>
    <message>
        <source>Test E-mail failed for testing!</source>
        <translation>测试邮件失败：仍在测试！</translation>
    </message>
    <message>
        <source>Test E-mail failed!</source>
        <translation>测试邮件失败！</translation>
    </message>
    <message>
        <source>Set E-mail information failed!</source>
        <translation>设置邮件信息失败！</translation>
    </message>
    <message>
        <source>Set E-mail information succeed!</source>
        <translation>设置邮件信息成功！</translation>
    </message>
</context>
<context>
    <name>TQ_FTPSetDlg</name>
    <message>
        <source>FTP Sever Setting</source>
        <translation>FTP服务器设置</translation>
    </message>
    <message>
        <source>FTP server address:</source>
        <translation>FTP服务器地址：</translation>
    </message>
    <message>
        <source>FTP server port:</source>
        <translation>FTP服务器端口：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>Test FTP</source>
        <translation>测试FTP</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>FTP Setting</source>
        <translation>FTP设置</translation>
    </message>
    <message>
        <source>Please input valid FTP port!</source>
        <translation>请输入有效的FTP端口！</translation>
    </message>
    <message>
        <source>FTP information is set successfully!</source>
        <translation>FTP信息设置成功！</translation>
    </message>
    <message>
        <source>FTP information setting failed!</source>
        <translation>FTP信息设置失败！</translation>
    </message>
</context>
<context>
    <name>TQ_FileTable</name>
    <message>
        <source>Directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>Please choose one item?</source>
        <translation>请选择一项！</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected items?</source>
        <translation>确定要删除所选项吗？</translation>
    </message>
</context>
<context>
    <name>TQ_LocalPlanRecordDlg</name>
    <message>
        <source>Record Setting</source>
        <translation>录像设置</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Record name:</source>
        <translation>录像名称：</translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Record name</source>
        <translation>录像名称</translation>
    </message>
    <message>
        <source>Create time</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>File name invalid!</source>
        <translation>文件名无效！</translation>
    </message>
    <message>
        <source>Please choose one item!</source>
        <translation>请选择一项！</translation>
    </message>
    <message>
        <source>Failed to save for the same record exists!</source>
        <translation>保存失败，已存在同名记录！</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>保存失败！</translation>
    </message>
    <message>
        <source>Saved Successfully!</source>
        <translation>保存成功！</translation>
    </message>
    <message>
        <source>Save Failed!!</source>
        <translation>保存失败！！</translation>
    </message>
    <message>
        <source>Save Succeed!!</source>
        <translation>保存成功！！</translation>
    </message>
    <message>
        <source>Please choose one item!!</source>
        <translation>请选择一项！！</translation>
    </message>
    <message>
        <source>Are you sure to delete the information?</source>
        <translation>确定要删除该信息吗？</translation>
    </message>
    <message>
        <source>Failed to delete!</source>
        <translation>删除失败！</translation>
    </message>
    <message>
        <source>Successfully deleted!</source>
        <translation>删除成功！</translation>
    </message>
</context>
<context>
    <name>TQ_LocalSetWnd</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Base Setting</source>
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Record Setting</source>
        <translation>录像设置</translation>
    </message>
    <message>
        <source>Language Settiing</source>
        <translation>语言设置</translation>
    </message>
    <message>
        <source>Language Setting</source>
        <translation>语言设置</translation>
    </message>
    <message>
        <source>Other Setting</source>
        <translation>其他设置</translation>
    </message>
    <message>
        <source>About Soft</source>
        <translation>关于软件</translation>
    </message>
    <message>
        <source>Auto running when system start</source>
        <translation>开机自动运行</translation>
    </message>
    <message>
        <source>Time length for auto connect:</source>
        <translation>自动连接时长：</translation>
    </message>
    <message>
        <source>second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Auto play all camera when app start</source>
        <translation>程序启动时自动播放所有摄像机</translation>
    </message>
    <message>
        <source>Need login when app start</source>
        <translation>程序启动时需要登录</translation>
    </message>
    <message>
        <source>Lock screen and login password:</source>
        <translation>锁屏和登录密码：</translation>
    </message>
    <message>
        <source>Please input password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Record path:</source>
        <translation>录像路径：</translation>
    </message>
    <message>
        <source>Record time length:</source>
        <translation>录像时长：</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Rewrite record when disk less than</source>
        <translation>磁盘空间小于时覆盖录像</translation>
    </message>
    <message>
        <source>Stop record when disk less than</source>
        <translation>磁盘空间小于时停止录像</translation>
    </message>
    <message>
        <source>GB </source>
        <translation>GB </translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>Video display mode:</source>
        <translation>视频显示模式：</translation>
    </message>
    <message>
        <source>P2P SDK Version:</source>
        <translation>P2P SDK 版本：</translation>
    </message>
    <message>
        <source>No P2P SDK Version:</source>
        <translation>非 P2P SDK 版本：</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>GPU Display</source>
        <translation>GPU 显示</translation>
    </message>
    <message>
        <source>No GPU Display</source>
        <translation>非 GPU 显示</translation>
    </message>
    <message>
        <source>Input password cannot be empty!</source>
        <translation>输入的密码不能为空！</translation>
    </message>
    <message>
        <source>Save the information successfully!</source>
        <translation>保存成功！</translation>
    </message>
    <message>
        <source>Failed to save the information!</source>
        <translation>保存失败！</translation>
    </message>
    <message>
        <source>Record path can&apos;t be empty!</source>
        <translation>录像路径不能为空！</translation>
    </message>
    <message>
        <source>Turn off the recording before changing the path!</source>
        <translation>请先停止录像再更改路径！</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>打开目录</translation>
    </message>
</context>
<context>
    <name>TQ_LogWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>TQ_LoginDlg</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Login failed, the username or password is error!</source>
        <translation>登录失败，用户名或密码错误！</translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Local Record Player</source>
        <translation>本地录像播放器</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Current is the first file!</source>
        <translation>当前已是第一个文件！</translation>
    </message>
    <message>
        <source>Current is the last file!</source>
        <translation>当前已是最后一个文件！</translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayerWnd</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Play video failed!</source>
        <translation>播放录像失败！</translation>
    </message>
</context>
<context>
    <name>TQ_MapWnd</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>标签 1</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>标签 2</translation>
    </message>
    <message>
        <source>Please Login Tessline Cloud!</source>
        <translation>请登录 Tessline 云！</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>register Tessline</source>
        <translation>注册 Tessline</translation>
    </message>
    <message>
        <source>Choose Map:</source>
        <translation>选择地图：</translation>
    </message>
    <message>
        <source>Auto Connect and play video when alarm trigger</source>
        <translation>报警触发时自动连接并播放视频</translation>
    </message>
    <message>
        <source>Pop Tips when alarm trigger</source>
        <translation>报警触发时弹出提示</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
</context>
<context>
    <name>TQ_MonitorTopWgt</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>TQ_NotifyInput</name>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>用户名超过最大字符数！</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>密码超过最大字符数！</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>用户名不能包含字符：</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>密码不能包含字符：</translation>
    </message>
</context>
<context>
    <name>TQ_PlayBackWnd</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Local record</source>
        <translation>本地录像</translation>
    </message>
    <message>
        <source>SD/TF card record</source>
        <translation>SD/TF 卡录像</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>媒体类型</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Record Type</source>
        <translation>录像类型</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>计划</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Please choose one device!</source>
        <translation>请选择一个设备！</translation>
    </message>
</context>
<context>
    <name>TQ_RGBVideoPlayer</name>
    <message>
        <source>Start or stop video</source>
        <translation>开始或停止视频</translation>
    </message>
    <message>
        <source>Snap one picture</source>
        <translation>抓拍一张图片</translation>
    </message>
    <message>
        <source>Manually record</source>
        <translation>手动录像</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Start or stop infrate</source>
        <translation>开启或关闭红外</translation>
    </message>
    <message>
        <source>Horizontal mirror flip</source>
        <translation>水平镜像翻转</translation>
    </message>
    <message>
        <source>Vertical mirror flip</source>
        <translation>垂直镜像翻转</translation>
    </message>
    <message>
        <source>Start or stop record</source>
        <translation>开始或停止录像</translation>
    </message>
    <message>
        <source>Start or stop listen</source>
        <translation>开始或停止监听</translation>
    </message>
    <message>
        <source>Start or stop talk</source>
        <translation>开始或停止对讲</translation>
    </message>
    <message>
        <source>Switch the resolution</source>
        <translation>切换分辨率</translation>
    </message>
    <message>
        <source>Save snap photos successfully!</source>
        <translation>抓拍图片保存成功!</translation>
    </message>
    <message>
        <source>Save snap photos failed!</source>
        <translation>抓拍图片保存失败!</translation>
    </message>
    <message>
        <source>Turn on intercom successfully!</source>
        <translation>开启对讲成功!</translation>
    </message>
    <message>
        <source>Open the intercom failed because someone is using it!</source>
        <translation>开启对讲失败, 有人正在使用!</translation>
    </message>
    <message>
        <source>Open the intercom failed because of an unknown error!</source>
        <translation>开启对讲失败, 未知错误!</translation>
    </message>
    <message>
        <source>Recording stopped: the file could not be written.</source>
        <translation>录像已停止：文件无法写入。</translation>
    </message>
</context>
<context>
    <name>TQ_SettingsPageLink</name>
    <message>
        <source>Camera is offline</source>
        <translation>摄像机离线</translation>
    </message>
    <message>
        <source>The settings have not been read from the camera yet. Please refresh first.</source>
        <translation>尚未从摄像机读取设置, 请先刷新。</translation>
    </message>
    <message>
        <source>The text is too long: at most %1 bytes.</source>
        <translation>文本过长: 最多 %1 字节。</translation>
    </message>
</context>
<context>
    <name>TQ_ShowBigImageDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Local Picture</source>
        <translation>本地图片</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2：%3</translation>
    </message>
    <message>
        <source>Cannot load</source>
        <translation>无法加载</translation>
    </message>
    <message>
        <source>Opened</source>
        <translation>已打开</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>位深</translation>
    </message>
    <message>
        <source>Current file is the first picture!</source>
        <translation>当前文件已是第一张图片！</translation>
    </message>
    <message>
        <source>Current file is the last picture!</source>
        <translation>当前文件已是最后一张图片！</translation>
    </message>
</context>
<context>
    <name>TQ_TimerWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>2016-5-18</source>
        <translation>2016-5-18</translation>
    </message>
</context>
<context>
    <name>TQ_WatchVideoWnd</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Add Camera</source>
        <translation>添加摄像机</translation>
    </message>
    <message>
        <source>You lock screen succeed!</source>
        <translation>锁屏成功！</translation>
    </message>
    <message>
        <source>You need input password when you operate the app next time</source>
        <translation>下次操作程序时需要输入密码</translation>
    </message>
    <message>
        <source>Please set the lock screen password in Local settings first.</source>
        <translation>请先在本地设置中设置锁屏密码。</translation>
    </message>
    <message>
        <source>Add camera</source>
        <translation>添加摄像机</translation>
    </message>
    <message>
        <source>One screen</source>
        <translation>单画面</translation>
    </message>
    <message>
        <source>Four screen</source>
        <translation>四画面</translation>
    </message>
    <message>
        <source>Nine screen</source>
        <translation>九画面</translation>
    </message>
    <message>
        <source>Swicth more screen</source>
        <translation>切换更多画面</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>The Camera is Playing!</source>
        <translation>摄像机正在播放！</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Edit device</source>
        <translation>编辑设备</translation>
    </message>
    <message>
        <source>Advanced settings</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>Alarm settings</source>
        <translation>报警设置</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Web browse</source>
        <translation>网页浏览</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select a device!</source>
        <translation>请选择设备！</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation>重命名分组</translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation>删除分组</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新分组</translation>
    </message>
    <message>
        <source>Add group failed!</source>
        <translation>添加分组失败！</translation>
    </message>
    <message>
        <source>Can not delete the default group!</source>
        <translation>不能删除默认分组！</translation>
    </message>
    <message>
        <source>Are you sure to delete the group?</source>
        <translation>确定要删除该分组吗？</translation>
    </message>
</context>
<context>
    <name>ZELQRDialog</name>
    <message>
        <source>Make QR for</source>
        <translation>生成二维码</translation>
    </message>
</context>
<context>
    <name>ZELWaitDialog</name>
    <message>
        <source>Remain</source>
        <translation>剩余</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>fileview</name>
    <message>
        <source>Widget</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Copy file</source>
        <translation>复制文件</translation>
    </message>
    <message>
        <source>Parse</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
</TS>
