#pragma once
// Puts the remote alert link into the running program: the server whose
// queue every new alert result feeds (never started here), the client with
// the servers of User/RemoteAlert.ini (passwords in the desktop's secret
// store), saved at once after every change of the list, and the frame's
// "远程预警" (23219), which shows "远程预警服务器设置" restored.

struct SMoraineGlobals;
class CRemoteAlertClientDlg;
class RemoteAlertClient;
class RemoteAlertServer;

// After InstallAlerts.
void InstallRemoteAlerts(SMoraineGlobals& globals);
// Before RemoveAlerts: the connections close, the dialog goes.
void RemoveRemoteAlerts();
// Makes the dialog's window when missing and shows it restored; false when
// the link is not installed.
bool ShowRemoteAlertDialog();
// Null while not installed (or before the first showing, for the dialog).
RemoteAlertClient* GetRemoteAlertClient();
RemoteAlertServer* GetRemoteAlertServer();
CRemoteAlertClientDlg* GetRemoteAlertClientDlg();
