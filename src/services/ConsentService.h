// The consent step: updates the consent information and, when a form is required, shows it.
// Completion carries an error text (empty on success or dismissal). The decision is kept by the
// service across launches.
#pragma once

#include <functional>
#include <string>

namespace vestara {

enum class ConsentDecision { Unknown, Accepted, Declined };

class ConsentService {
public:
    virtual ~ConsentService() = default;
    // underAgeOfConsent is always false for this game.
    virtual void RequestConsentInfoUpdate(bool underAgeOfConsent, std::function<void(std::string error)> done) = 0;
    // Ads (and analytics uploads) may be requested without asking again.
    virtual bool CanRequestAds() const = 0;
    virtual bool FormRequired() const = 0;
    // Loads and shows the form; done(error text, empty when dismissed normally).
    virtual void LoadAndShowFormIfRequired(std::function<void(std::string error)> done) = 0;
    virtual ConsentDecision Decision() const = 0;
};

}  // namespace vestara
