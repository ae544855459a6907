// The analytics service: events with ordered typed parameters, a user id and user properties.
// The local implementation appends them to an event log kept in the data folder and uploads
// batches when a collector is configured and consent allows it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vestara {

using AnalyticsValue = std::variant<std::string, int64_t, double>;

struct AnalyticsParam {
    std::string name;
    AnalyticsValue value;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    // Whether events may leave the device (consent).
    virtual void SetUploadAllowed(bool allowed) = 0;
};

}  // namespace vestara
