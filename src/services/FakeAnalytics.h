// A recording analytics service for tests: keeps every event, user id and user property.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "services/AnalyticsService.h"

namespace vestara {

class FakeAnalytics : public AnalyticsService {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParam> params;
        std::string userId;  // the user id when it was logged
        bool withParams = false;  // logged through the parameter channel (even if the list is empty)
    };

    std::vector<Event> events;
    std::map<std::string, std::string> userProperties;
    std::vector<std::pair<std::string, std::string>> propertyLog;  // every set, in order
    std::string userId;
    std::vector<bool> uploadAllowedCalls;

    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        events.push_back({name, params, userId, true});
    }
    void LogEvent(const std::string& name) override { events.push_back({name, {}, userId, false}); }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        userProperties[name] = value;
        propertyLog.emplace_back(name, value);
    }
    void SetUploadAllowed(bool allowed) override { uploadAllowedCalls.push_back(allowed); }

    // How many events of that name were logged.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    // A parameter of an event as text: "<no event>" for a null event, "<absent>" when it has no
    // such parameter.
    static std::string ParamText(const Event* e, const std::string& name) {
        if (!e) return "<no event>";
        for (const auto& p : e->params)
            if (p.name == name) {
                if (auto* text = std::get_if<std::string>(&p.value)) return *text;
                if (auto* whole = std::get_if<int64_t>(&p.value)) return std::to_string(*whole);
                return std::to_string(std::get<double>(p.value));
            }
        return "<absent>";
    }
    // The last event of that name, or null.
    const Event* Last(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
};

}  // namespace vestara
