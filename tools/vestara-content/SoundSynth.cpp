/*
 * Synthesises the game's sounds from JSON descriptions and packs them as Ogg files. For each clip
 * Render mixes single events and note tracks into one float buffer through AddEvent, then fits the
 * length, evens out the loudness and softens the end. WriteAll renders and encodes the clips in
 * parallel, then reports and packs them one after another. Each Render call owns its noise
 * generator, so a clip does not depend on which thread ran it or on the other clips.
 */
#include "vestara-content/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "vestara-content/VorbisCodec.h"

namespace vestara::content {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Times are in seconds and frequencies in hertz. The attack a lies inside the duration d, while
// the release r is added after it. Zero switches off the glide (to), the low-pass filter (lp) and
// the vibrato (vibDepth, a fraction of the pitch).
struct Event {
    double t = 0, d = 0.1, f = 440, to = 0, amp = 0.5, a = 0.005, r = 0.1, lp = 0, vibRate = 0, vibDepth = 0;
    std::string wave = "sine";
};

// Deterministic white noise.
struct Noise {
    uint32_t s = 0x12345678u;
    // Uses 16 of the upper bits of the state, giving values from -1 to just under 1.
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

// phase counts whole cycles, not radians, and an unknown wave name sounds as a sine.
double Osc(const std::string& wave, double phase, Noise& noise) {
    double p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(2 * kPi * p);
    if (wave == "triangle") return 1 - 4 * std::fabs(p - 0.5);
    if (wave == "square") return p < 0.5 ? 0.7 : -0.7;
    if (wave == "saw") return 2 * p - 1;
    if (wave == "noise") return noise.Next();
    // The upper partials use the full phase and not p: their ratios are not whole numbers, so
    // restarting them with each cycle of the base tone would cause a jump. The three weights add
    // up to 1.
    if (wave == "bell") {
        return 0.6 * std::sin(2 * kPi * p) + 0.25 * std::sin(2 * kPi * std::fmod(phase * 2.76, 1.0)) +
               0.15 * std::sin(2 * kPi * std::fmod(phase * 5.4, 1.0));
    }
    return std::sin(2 * kPi * p);
}

// Adds to what is already in the buffer, so overlapping events mix, and the buffer grows when an
// event ends beyond it.
void AddEvent(std::vector<float>& out, const Event& e, Noise& noise) {
    int start = static_cast<int>(e.t * SoundSynth::kRate);
    int length = static_cast<int>((e.d + e.r) * SoundSynth::kRate);
    if (length <= 0) return;
    if (static_cast<int>(out.size()) < start + length) out.resize(start + length, 0.0f);
    double phase = 0, lp = 0;
    // Weight of a one-pole low-pass filter. With a weight of 1 the filter passes each sample
    // unchanged.
    double alpha = e.lp > 0 ? 1 - std::exp(-2 * kPi * e.lp / SoundSynth::kRate) : 1;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SoundSynth::kRate;
        double f = e.f;
        // Glides by equal ratios, so the pitch moves evenly to the ear: from 440 to 880 over one
        // second it is about 622 Hz halfway. After d the target pitch is held through the release.
        if (e.to > 0 && e.d > 0) f = e.f * std::pow(e.to / e.f, std::min(t / e.d, 1.0));
        if (e.vibDepth > 0) f *= 1 + e.vibDepth * std::sin(2 * kPi * e.vibRate * t);
        // Summing the phase step by step keeps the wave continuous while the frequency changes;
        // computing it from t and f would cause jumps.
        phase += f / SoundSynth::kRate;
        double env;
        // With a at 0 this branch is not taken, so there is no division by zero. The release falls
        // to exp(-5), under one percent, by the end of r.
        if (t < e.a) env = t / e.a;
        else if (t < e.d) env = 1;
        else env = std::exp(-5.0 * (t - e.d) / std::max(e.r, 1e-3));
        // Bells and plucks die away on their own.
        if (e.wave == "bell") env *= std::exp(-3.0 * t / std::max(e.d + e.r, 1e-3));
        double v = Osc(e.wave, phase, noise);
        lp += alpha * (v - lp);
        out[start + i] += static_cast<float>(lp * env * e.amp);
    }
}

Event ReadEvent(const Json& j) {
    Event e;
    e.t = NumOr(j, "t", 0);
    e.d = NumOr(j, "d", 0.1);
    e.f = NumOr(j, "f", 440);
    e.to = NumOr(j, "to", 0);
    e.amp = NumOr(j, "amp", 0.5);
    e.a = NumOr(j, "a", 0.005);
    e.r = NumOr(j, "r", 0.1);
    e.lp = NumOr(j, "lp", 0);
    e.wave = StrOr(j, "wave", "sine");
    // Vibrato is given as [rate, depth]; a value of another shape leaves it off.
    if (j.contains("vib") && j["vib"].is_array() && j["vib"].size() == 2) {
        e.vibRate = j["vib"][0].get<double>();
        e.vibDepth = j["vib"][1].get<double>();
    }
    return e;
}
}  // namespace

// Returns 0 for a rest and for a name it cannot read. A4 gives (4 + 1) * 12 + 9 = 69 and so 440
// Hz, and Cb4 gives 59, the same as B3.
double SoundSynth::NoteFrequency(const std::string& name) {
    if (name.empty() || name == "-") return 0;
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') ++semi, ++i;
    else if (i < name.size() && name[i] == 'b') --semi, ++i;
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    int octave = name[i] - '0';
    int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<float> SoundSynth::Render(const Json& clip, std::vector<std::string>& errors) {
    std::vector<float> out;
    Noise noise;
    double beat = 60.0 / NumOr(clip, "tempo", 120);
    for (const auto& ev : clip.value("events", Json::array())) {
        Event e = ReadEvent(ev);
        int n = static_cast<int>(IntOr(ev, "rep", 1));
        double dt = NumOr(ev, "dt", 0.1), df = NumOr(ev, "df", 1.0), da = NumOr(ev, "da", 1.0);
        // Repeats one event with steps in time, pitch and loudness: rep 3, dt 0.1 and da 0.5 from
        // amp 0.5 play at 0, 0.1 and 0.2 seconds with 0.5, 0.25 and 0.125. The glide target is
        // scaled with f to keep the interval, and a rep below 1 still plays once.
        for (int k = 0; k < std::max(n, 1); ++k) {
            AddEvent(out, e, noise);
            e.t += dt;
            e.f *= df;
            if (e.to > 0) e.to *= df;
            e.amp *= da;
        }
    }
    // Note tracks: "NOTE[+NOTE]/beats" tokens, "-" for a rest, "|" ignored (bar lines).
    for (const auto& tr : clip.value("tracks", Json::array())) {
        Event base = ReadEvent(tr);
        double t = NumOr(tr, "t", 0);
        double gate = NumOr(tr, "gate", 0.9);
        std::istringstream in(StrOr(tr, "notes"));
        std::string tok;
        while (in >> tok) {
            if (tok == "|") continue;
            size_t slash = tok.find('/');
            // At tempo 120 a beat is 0.5 seconds, so "C4+E4/2" starts both notes together and
            // moves on by one second; with gate 0.9 they are held for 0.9. Without a slash the
            // token lasts one beat.
            double beats = slash == std::string::npos ? 1.0 : std::atof(tok.c_str() + slash + 1);
            std::string notes = tok.substr(0, slash);
            size_t pos = 0;
            while (pos <= notes.size()) {
                size_t plus = notes.find('+', pos);
                std::string n = notes.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
                if (n != "-") {
                    double f = NoteFrequency(n);
                    if (f <= 0) {
                        errors.push_back("bad note \"" + n + "\"");
                    } else {
                        Event e = base;
                        e.t = t;
                        e.f = f;
                        e.to = 0;
                        e.d = std::max(0.01, beats * beat * gate);
                        AddEvent(out, e, noise);
                    }
                }
                if (plus == std::string::npos) break;
                pos = plus + 1;
            }
            // Moves on after rests and bad notes too, so the rest of the track keeps its timing.
            t += beats * beat;
        }
    }
    if (out.empty()) {
        errors.push_back("the clip makes no sound");
        return out;
    }
    double length = NumOr(clip, "length", 0);
    if (length > 0) {
        size_t n = static_cast<size_t>(length * kRate);
        // Must come before the resize, which would cut the tail off. With a loop of 1000 samples,
        // sample 1200 is added to sample 200. Clips that do not loop are simply cut or filled with
        // silence.
        if (clip.value("loop", false) && out.size() > n) {
            // Fold whatever rings past the loop point back onto its start.
            for (size_t i = n; i < out.size(); ++i) out[i % n] += out[i];
        }
        out.resize(n, 0.0f);
    }
    // Measured after the folding, which can raise the peak. The loudest sample ends up at gain, so
    // a peak of 2 with gain 0.8 scales by 0.4, and amp matters only relative to the rest of the
    // clip. The small floor avoids dividing by zero for a silent clip.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    float gain = static_cast<float>(NumOr(clip, "gain", 0.8)) / std::max(peak, 1e-6f);
    for (float& v : out) v *= gain;
    // Fades the last 1/200 second to zero so that a cut tail does not click. A loop is left alone,
    // because a fade would be heard at each repeat.
    if (!clip.value("loop", false)) {
        size_t fade = std::min<size_t>(out.size(), kRate / 200);
        for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    return out;
}

void SoundSynth::WriteAll(BuildContext& ctx) {
    std::error_code ec;
    fs::path file = ctx.source / "sound/sounds.json";
    if (!fs::exists(file, ec)) return;
    auto doc = LoadJson(file, *ctx.report, "sound/sounds.json");
    if (!doc || !doc->contains("clips")) return;
    std::vector<std::pair<std::string, const Json*>> clips;
    // The pointers refer into doc, which stays alive and unchanged until the end of the method.
    for (auto it = (*doc)["clips"].begin(); it != (*doc)["clips"].end(); ++it) clips.push_back({it.key(), &it.value()});
    std::vector<std::string> oggs(clips.size());
    std::vector<std::vector<std::string>> errors(clips.size());
    // Each worker writes only to its own slots in oggs and errors; ctx.Problem and Pack are called
    // afterwards, in clip order.
    ParallelFor(clips.size(), [&](size_t i) {
        auto samples = Render(*clips[i].second, errors[i]);
        if (samples.empty()) return;
        oggs[i] = VorbisCodec::Encode(samples, kRate);
        if (oggs[i].empty()) errors[i].push_back("the encoder refused the clip");
    }, ctx.jobs);
    for (size_t i = 0; i < clips.size(); ++i) {
        // A clip with a bad note is reported and still packed with the notes that could be read.
        for (const auto& e : errors[i]) ctx.Problem("sound/sounds.json", clips[i].first, e);
        if (!oggs[i].empty()) ctx.out->Pack("sounds/" + clips[i].first + ".ogg", oggs[i]);
    }
}

}  // namespace vestara::content
