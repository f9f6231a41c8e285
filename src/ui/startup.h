#pragma once

namespace quillet {

/// The program's start: the runtime, an empty list, the exit routine, the main window, the
/// message loop. Always 0.
int programStart();

/// The main window's creation: the follow-us window, modally, then an empty list and list view.
void onMainWindowCreated();
/// The main window's close query: "确实要退出工具？"; true for OK.
bool onMainWindowCloseQuery();
/// "点击关注Tovrim Software Lab！" released: the follow-us window again, modally.
void onFollowLabelLeftUp(int x, int y, int keyState);
/// "谢谢您！": the follow-us window goes.
void onThanksButtonClicked();

}  // namespace quillet
