/*
 * Maps the content configuration records to and from JSON, one FromJson and ToJson pair for each
 * record type. The overloads are told apart by the record type, and each hands its fields one by
 * one to Read or Write. Within a pair both sides use the same keys, so a field added, renamed or
 * removed on one side has to change on the other too. No value is checked or adjusted here.
 */
#include "game/config/ContentRecords.h"

#include "io/JsonRecord.h"

namespace vestara {

void FromJson(const nlohmann::json& j, DataVersion& r) {
    Read(j, "file", r.file);
    Read(j, "version", r.version);
}

// ordered_json keeps keys in the order they are inserted, so the order of the Write calls sets the
// order in the output, here "file" before "version".
void ToJson(nlohmann::ordered_json& j, const DataVersion& r) {
    Write(j, "file", r.file);
    Write(j, "version", r.version);
}

// The two platforms have separate keys, and both are read whatever platform the game runs on.
void FromJson(const nlohmann::json& j, ChangeLog& r) {
    Read(j, "changeLogs_android", r.changeLogs_android);
    Read(j, "changeLogs_ios", r.changeLogs_ios);
}

void ToJson(nlohmann::ordered_json& j, const ChangeLog& r) {
    Write(j, "changeLogs_android", r.changeLogs_android);
    Write(j, "changeLogs_ios", r.changeLogs_ios);
}

void FromJson(const nlohmann::json& j, DefaultItem& r) {
    Read(j, "type_id", r.type_id);
    Read(j, "image", r.image);
    Read(j, "pos_x", r.pos_x);
    Read(j, "pos_y", r.pos_y);
}

void ToJson(nlohmann::ordered_json& j, const DefaultItem& r) {
    Write(j, "type_id", r.type_id);
    Write(j, "image", r.image);
    Write(j, "pos_x", r.pos_x);
    Write(j, "pos_y", r.pos_y);
}

void FromJson(const nlohmann::json& j, Model& r) {
    Read(j, "id", r.id);
    Read(j, "name", r.name);
    Read(j, "image", r.image);
    Read(j, "thumb", r.thumb);
    // Unlike the plain fields around it, this key holds the model's nested items.
    Read(j, "default_items", r.default_items);
    Read(j, "sort_order", r.sort_order);
}

void ToJson(nlohmann::ordered_json& j, const Model& r) {
    Write(j, "id", r.id);
    Write(j, "name", r.name);
    Write(j, "image", r.image);
    Write(j, "thumb", r.thumb);
    Write(j, "default_items", r.default_items);
    Write(j, "sort_order", r.sort_order);
}

// The record is a wrapper: the document is an object with the single key "models", not a bare
// array.
void FromJson(const nlohmann::json& j, ModelData& r) {
    Read(j, "models", r.models);
}

void ToJson(nlohmann::ordered_json& j, const ModelData& r) {
    Write(j, "models", r.models);
}

void FromJson(const nlohmann::json& j, LevelTask& r) {
    Read(j, "id", r.id);
    Read(j, "from", r.from);
    Read(j, "to", r.to);
    // The key must keep this exact spelling, the same as in ToJson; with any other, a written
    // value would not be found again.
    Read(j, "winProbility", r.winProbility);
    Read(j, "winWeight", r.winWeight);
    Read(j, "randomFactor", r.randomFactor);
    Read(j, "reward", r.reward);
    Read(j, "currency", r.currency);
}

void ToJson(nlohmann::ordered_json& j, const LevelTask& r) {
    Write(j, "id", r.id);
    Write(j, "from", r.from);
    Write(j, "to", r.to);
    Write(j, "winProbility", r.winProbility);
    Write(j, "winWeight", r.winWeight);
    Write(j, "randomFactor", r.randomFactor);
    Write(j, "reward", r.reward);
    Write(j, "currency", r.currency);
}

// Here the key is singular, "groupLevelTask", while the topics' wrapper uses the plural
// "groupLevelTopics"; neither can be derived from the other.
void FromJson(const nlohmann::json& j, GroupLevelTask& r) {
    Read(j, "groupLevelTask", r.groupLevelTask);
}

void ToJson(nlohmann::ordered_json& j, const GroupLevelTask& r) {
    Write(j, "groupLevelTask", r.groupLevelTask);
}

void FromJson(const nlohmann::json& j, LevelTopic& r) {
    Read(j, "id", r.id);
    Read(j, "name", r.name);
    Read(j, "level", r.level);
}

void ToJson(nlohmann::ordered_json& j, const LevelTopic& r) {
    Write(j, "id", r.id);
    Write(j, "name", r.name);
    Write(j, "level", r.level);
}

void FromJson(const nlohmann::json& j, GroupLevelTopic& r) {
    Read(j, "groupLevelTopics", r.groupLevelTopics);
}

void ToJson(nlohmann::ordered_json& j, const GroupLevelTopic& r) {
    Write(j, "groupLevelTopics", r.groupLevelTopics);
}

// Has the same three keys as LevelTopic, so the JSON alone does not tell the two apart; the
// caller's choice of record type does.
void FromJson(const nlohmann::json& j, GroupTypeLevel& r) {
    Read(j, "id", r.id);
    Read(j, "name", r.name);
    Read(j, "level", r.level);
}

void ToJson(nlohmann::ordered_json& j, const GroupTypeLevel& r) {
    Write(j, "id", r.id);
    Write(j, "name", r.name);
    Write(j, "level", r.level);
}

void FromJson(const nlohmann::json& j, GroupTypeLevelData& r) {
    // The key's word order differs from the type's name, so it cannot be built from that name.
    Read(j, "groupLevelType", r.groupLevelType);
}

void ToJson(nlohmann::ordered_json& j, const GroupTypeLevelData& r) {
    Write(j, "groupLevelType", r.groupLevelType);
}

void FromJson(const nlohmann::json& j, SortItemData& r) {
    Read(j, "level", r.level);
    Read(j, "itemCount", r.itemCount);
}

void ToJson(nlohmann::ordered_json& j, const SortItemData& r) {
    Write(j, "level", r.level);
    Write(j, "itemCount", r.itemCount);
}

void FromJson(const nlohmann::json& j, VersionControl& r) {
    // "lastestVersion" is the key as the data carries it; the Write below has to match it letter
    // for letter.
    Read(j, "lastestVersion", r.lastestVersion);
    Read(j, "minVersion", r.minVersion);
}

void ToJson(nlohmann::ordered_json& j, const VersionControl& r) {
    Write(j, "lastestVersion", r.lastestVersion);
    Write(j, "minVersion", r.minVersion);
}

}  // namespace vestara
