#pragma once
// An appointment file with a time division and the records a test puts in,
// the alarm search over it, and a sink that records what the search wrote.

#include <algorithm>
#include <string>
#include <vector>

#include "alarms/search/alarm_search.h"
#include "alarms/search/alarm_sink.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "store/access/message_sink.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace orbilo::testing {

// The lines as a list holds them, in the order added.
class LineSink : public alarms::AlarmSink {
 public:
  void clearLines() override {
    lines.clear();
    ++clears;
  }
  [[nodiscard]] bool hasLine(const std::string& line) const override {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void addLine(const std::string& line) override { lines.push_back(line); }
  void showNow(const std::string& clockText) override { now = clockText; }
  void alarmsBuilt() override { ++signals; }

  std::vector<std::string> lines;
  std::string now;
  int clears = 0;
  int signals = 0;
};

class AlarmFile {
 public:
  AlarmFile();
  ~AlarmFile();
  AlarmFile(const AlarmFile&) = delete;
  AlarmFile& operator=(const AlarmFile&) = delete;

  // An appointment (label "Thema": a topic) of `object` on `sortDay`.
  void putDated(const std::string& sortDay, const std::string& label, const std::string& text,
                appointments::AlarmWord word, int object = 851);
  void putFixed(const appointments::FixedRule& rule, const std::string& timeText, const std::string& text,
                appointments::AlarmWord word);
  // The record as its bytes stand (no fields cleared).
  void putRaw(const appointments::AppointmentRecord& rec);

  [[nodiscard]] alarms::AlarmSearch search() { return alarms::AlarmSearch(access, &engine, handle, flags); }
  // Test of both searches at `now`, as the timer asks.
  [[nodiscard]] int testDated(const calendar::LocalDateTime& now);
  [[nodiscard]] int testFixed(const calendar::LocalDateTime& now);
  // A fill of both searches at `now` into a fresh sink; its lines.
  [[nodiscard]] std::vector<std::string> fill(const calendar::LocalDateTime& now);

  store::StoreEngine engine;
  store::RecordingSink messages;
  store::RecordAccess access{engine, messages, [] { return 11; }};
  alarms::AlarmSearchFlags flags;
  int handle = 0;
};

}  // namespace orbilo::testing
