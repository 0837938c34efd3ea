#pragma once
// The program's entry, without main(): it needs the application object made
// by the caller and returns the exit status, 0 only when the program started
// and ended in order. GUI thread.

// Registers the reflected classes, creates DmMain and runs the message loop
// until the last shut-down stage ends it. SIGTERM, SIGINT, SIGHUP and the
// session manager's request to quit close it in order (KyAppQuitRequests).
// A failed start or shut-down is logged (and so on stderr) and, once the loop
// is over, shown in a message box when there is a screen to show it on; the
// status is 1 then.
int trovikMain();
