#pragma once
// The printing system's queues, reached through libcups: what exists, the
// default, and the submission of a finished PDF as one job. A job is sent
// only once its file is complete, and the system's answer is checked (Qt's
// own engine drops it).

#include <optional>
#include <string>
#include <vector>

namespace orbilo::printing {

class PrintQueues {
 public:
  virtual ~PrintQueues() = default;
  [[nodiscard]] virtual std::vector<std::string> names() = 0;
  [[nodiscard]] virtual std::string defaultName() = 0;
  // False when the printing system itself could not be reached at the last
  // names(): then no queue is "not set up", the system is away.
  [[nodiscard]] virtual bool reachable() { return true; }
  // The job id (> 0), or nothing with the reason in `error` (German).
  [[nodiscard]] virtual std::optional<int> submit(const std::string& queue, const std::string& pdfPath,
                                                  const std::string& title, int copies,
                                                  std::string& error) = 0;

  // Whether the queue is stopped (by its administrator, or by the system
  // after its printer failed).
  struct Condition {
    bool stopped = false;
  };
  [[nodiscard]] virtual Condition condition(const std::string& /*queue*/) { return {}; }

  // How a submitted job stands: Ended when cancelled or aborted by the
  // system, Failed when it waits again after its printer complained (the
  // complaint in `reason`).
  enum class JobState { Waiting, Printed, Ended, Failed };
  struct JobProgress {
    JobState state = JobState::Printed;
    std::string reason;
  };
  [[nodiscard]] virtual JobProgress jobState(const std::string& /*queue*/, int /*job*/) { return {}; }
  virtual void cancel(const std::string& /*queue*/, int /*job*/) {}
};

// The system's own queues (the CUPS server of the environment: CUPS_SERVER,
// ~/.cups/client.conf or the local scheduler).
class CupsQueues final : public PrintQueues {
 public:
  [[nodiscard]] std::vector<std::string> names() override;
  [[nodiscard]] bool reachable() override { return reachable_; }
  [[nodiscard]] std::string defaultName() override;
  [[nodiscard]] std::optional<int> submit(const std::string& queue, const std::string& pdfPath,
                                          const std::string& title, int copies, std::string& error) override;
  [[nodiscard]] Condition condition(const std::string& queue) override;
  [[nodiscard]] JobProgress jobState(const std::string& queue, int job) override;
  void cancel(const std::string& queue, int job) override;

 private:
  bool reachable_ = true;
};

// What the user is told when the printing system refuses a job on `queue`:
// German for the refusals a user can act on, the system's own words (without
// their full stop) for the rest.
[[nodiscard]] std::string submitRefusal(const std::string& queue, int ippStatus,
                                        const std::string& systemText, bool systemReachable);

inline constexpr const char* kPrintSystemAway = "Das Drucksystem (CUPS) ist nicht erreichbar";

}  // namespace orbilo::printing
