#include "tcollection/form/error_text.h"

namespace tcollection::form {

std::string WithFullStop(std::string_view message, const LeadByteSet& leadBytes) {
  std::string result(message);
  if (message.empty()) return result;
  // Whole characters from the start, as a trail byte may itself look like a
  // lead byte: only a walk from the start knows where the last one begins.
  std::size_t last = 0;
  for (std::size_t i = 0; i < message.size();) {
    last = i;
    const bool lead = leadBytes.Contains(static_cast<unsigned char>(message[i]));
    i += (lead && i + 1 < message.size()) ? 2 : 1;
  }
  if (static_cast<unsigned char>(message[last]) > '.') result += '.';
  return result;
}

}  // namespace tcollection::form
