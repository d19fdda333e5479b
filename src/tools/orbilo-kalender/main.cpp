// orbilo-kalender: month and year calendars, holidays and date facts with the
// planner's own rules, for users and scripts.

#include <iostream>
#include <string>
#include <vector>

#include "calendar/date_clock.h"
#include "tools/orbilo-kalender/kalender_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const orbilo::calendar::SystemClock clock;
  const int code = orbilo::kalender::runKalender(args, clock, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? code : orbilo::kalender::exitUsage;
}
