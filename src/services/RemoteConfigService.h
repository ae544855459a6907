// The remote-configuration service: in-app defaults, a fetch of the published values, activation
// (which persists them, so later launches without network read the values active from earlier
// runs), and typed reads. Answers arrive on the main thread through the runtime's completions.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace vestara {

enum class DependencyStatus { Available, UnavailableOther };
enum class FetchStatus { NoFetchYet, Pending, Success, Failure };

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) = 0;
    // Fetches the published values (cache expiry 0: always asks the server).
    virtual void Fetch(std::function<void()> done) = 0;
    virtual FetchStatus LastFetchStatus() const = 0;
    // Makes the last fetched values the active set, and keeps them for later launches.
    virtual void Activate(std::function<void(bool changed)> done) = 0;
    // The active value, else the in-app default, else empty text.
    virtual std::string GetString(const std::string& key) const = 0;
    // The service's numeric reading of the value (0 when it is not a number).
    virtual double GetNumber(const std::string& key) const = 0;
};

}  // namespace vestara
