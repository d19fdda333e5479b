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
  // The job id (> 0), or nothing with the system's reason in `error`.
  [[nodiscard]] virtual std::optional<int> submit(const std::string& queue, const std::string& pdfPath,
                                                  const std::string& title, int copies,
                                                  std::string& error) = 0;
};

// The system's own queues (the CUPS server of the environment: CUPS_SERVER,
// ~/.cups/client.conf or the local scheduler).
class CupsQueues final : public PrintQueues {
 public:
  [[nodiscard]] std::vector<std::string> names() override;
  [[nodiscard]] std::string defaultName() override;
  [[nodiscard]] std::optional<int> submit(const std::string& queue, const std::string& pdfPath,
                                          const std::string& title, int copies, std::string& error) override;
};

}  // namespace orbilo::printing
