// The one error a template file gives, whatever the system said.
#pragma once

#include <stdexcept>
#include <string>

namespace tcollection {

// Raised when a template file cannot be opened or read. The message is
// exactly "Cannot open file " followed by the name as it was passed, as the
// window shows it; why, in the system's words ("No such file or directory"),
// is kept apart for those who show more.
class EFOpenError : public std::runtime_error {
 public:
  explicit EFOpenError(const std::string& fileName, const std::string& reason = {})
      : std::runtime_error("Cannot open file " + fileName), fileName_(fileName), reason_(reason) {}
  const std::string& FileName() const { return fileName_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string fileName_;
  std::string reason_;
};

}  // namespace tcollection
