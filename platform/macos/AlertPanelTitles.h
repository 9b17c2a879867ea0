#pragma once
// Alert panels titled with the application's name. GNUstep titles each
// after its style ("Alert", "Information", "Critical"), words a desktop
// user sees on no other dialog; a panel the program gives a title keeps it.

#include <string>

namespace macos {

// Hooks GNUstep's alert panel; safe to call more than once.
void installAlertPanelTitles();

// The application's name as its bundle gives it (the process's name
// without one).
std::string applicationName();

// The title of the alert panels set up while it lives (a dialog the
// program shows); empty: the application's name.
class AlertPanelTitle {
 public:
  explicit AlertPanelTitle(std::string title);
  AlertPanelTitle(const AlertPanelTitle&) = delete;
  AlertPanelTitle& operator=(const AlertPanelTitle&) = delete;
  ~AlertPanelTitle();

 private:
  std::string previous_;
};

}  // namespace macos
