#include "vestara-content/Composer.h"

namespace vestara::content {

bool Composer::Run(Report& report) {
    report.Add(options_.output.generic_string(), "", "composing is not available yet");
    return false;
}

}  // namespace vestara::content
