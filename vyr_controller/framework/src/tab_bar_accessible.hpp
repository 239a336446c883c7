// What assistive technology hears of a tab bar: each tab as it is drawn, a locked one disabled.
#pragma once

class QTabBar;

namespace vyr_framework {

// Every tab bar of the program, this one included, tells its tabs' enabled state: Qt's own tells
// a locked tab as enabled.
void report_tab_states(QTabBar& bar);

}  // namespace vyr_framework
