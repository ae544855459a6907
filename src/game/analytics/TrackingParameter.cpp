/*
 * Builds an event parameter from text, integer or floating input, filling its text form, its kind
 * and the typed service parameter together.
 */
#include "game/analytics/TrackingParameter.h"

#include "engine/core/Text.h"

namespace vestara {

// The service parameter is built from the members, since the arguments have been moved from by
// then; key and value must therefore stay declared before it.
TrackingParameter::TrackingParameter(std::string key_, std::string value_)
    : key(std::move(key_)), value(std::move(value_)), state(kText), parameter{key, value} {}

TrackingParameter::TrackingParameter(std::string key_, const char* value_)
    : TrackingParameter(std::move(key_), std::string(value_ ? value_ : "")) {}

TrackingParameter::TrackingParameter(std::string key_, int64_t value_)
    : key(std::move(key_)), value(std::to_string(value_)), state(kInteger), parameter{key, value_} {}

TrackingParameter::TrackingParameter(std::string key_, int32_t value_)
    : TrackingParameter(std::move(key_), static_cast<int64_t>(value_)) {}

TrackingParameter::TrackingParameter(std::string key_, double value_)
    : key(std::move(key_)), value(text::Shortest(value_)), state(kFloating), parameter{key, value_} {}

}  // namespace vestara
