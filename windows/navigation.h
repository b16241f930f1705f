#pragma once
// Opening the windows by name, so that one window can hand over to another
// without including its class.

class QWidget;

// Each creates the window afresh, runs its load, and shows it modeless.
QWidget *ShowMainWindow();       // RNBLMAIN
QWidget *ShowCountdownWindow();  // RNBLBOX
QWidget *ShowSplashWindow();     // RNBLTITLE
