// JSON mapping of the content records: the key of every field is its name; reading follows the
// rules of io/JsonRecord.h (unknown keys ignored, missing or wrong-typed keys left empty).
#include "game/content/ApiRecords.h"
#include "game/content/ItemRecords.h"
#include "game/content/TaskRecords.h"
#include "game/content/TopicRecords.h"
#include "io/JsonRecord.h"

namespace vestara {

// Each reader here is paired with a writer that uses the same key strings. Renaming a key on one
// side only raises no error: the reader skips the unknown key and leaves the field empty.
void FromJson(const nlohmann::json& j, ItemPoint& r) {
    Read(j, "id", r.id);
    Read(j, "score", r.score);
}

// An ordered_json keeps keys in the order they are inserted, so the order of the Write calls is
// the order of the keys in the text. Moving a line changes the output but not what it means when
// read back.
void ToJson(nlohmann::ordered_json& j, const ItemPoint& r) {
    Write(j, "id", r.id);
    Write(j, "score", r.score);
}

// A field added to Item needs a line here and one in the writer. Without the first its value is
// ignored on reading, without the second it is lost on writing.
void FromJson(const nlohmann::json& j, Item& r) {
    Read(j, "id", r.id);
    Read(j, "image", r.image);
    Read(j, "price", r.price);
    Read(j, "price_unit", r.price_unit);
    Read(j, "pos_x", r.pos_x);
    Read(j, "pos_y", r.pos_y);
    Read(j, "styles", r.styles);
    Read(j, "thumb_top", r.thumb_top);
    Read(j, "thumb_bottom", r.thumb_bottom);
    Read(j, "level_unlock", r.level_unlock);
    Read(j, "in_local", r.in_local);
    Read(j, "models", r.models);
    Read(j, "vip", r.vip);
}

void ToJson(nlohmann::ordered_json& j, const Item& r) {
    Write(j, "id", r.id);
    Write(j, "image", r.image);
    Write(j, "price", r.price);
    Write(j, "price_unit", r.price_unit);
    Write(j, "pos_x", r.pos_x);
    Write(j, "pos_y", r.pos_y);
    Write(j, "styles", r.styles);
    Write(j, "thumb_top", r.thumb_top);
    Write(j, "thumb_bottom", r.thumb_bottom);
    Write(j, "level_unlock", r.level_unlock);
    Write(j, "in_local", r.in_local);
    Write(j, "models", r.models);
    Write(j, "vip", r.vip);
}

// The entries under "items" are records themselves, so a change to the mapping of Item also
// changes what is read and written here.
void FromJson(const nlohmann::json& j, ItemType& r) {
    Read(j, "type", r.type);
    Read(j, "items", r.items);
}

void ToJson(nlohmann::ordered_json& j, const ItemType& r) {
    Write(j, "type", r.type);
    Write(j, "items", r.items);
}

// The version is only stored, not compared with anything, so text of any version goes through the
// same field mapping.
void FromJson(const nlohmann::json& j, ItemData& r) {
    Read(j, "version", r.version);
    Read(j, "types", r.types);
}

void ToJson(nlohmann::ordered_json& j, const ItemData& r) {
    Write(j, "version", r.version);
    Write(j, "types", r.types);
}

// Locale and LanguageString have the same two keys but are separate types with their own
// overloads. Another language needs a new field and a new line in the reader and writer of both.
void FromJson(const nlohmann::json& j, Locale& r) {
    Read(j, "vi", r.vi);
    Read(j, "en", r.en);
}

void ToJson(nlohmann::ordered_json& j, const Locale& r) {
    Write(j, "vi", r.vi);
    Write(j, "en", r.en);
}

void FromJson(const nlohmann::json& j, LanguageString& r) {
    Read(j, "vi", r.vi);
    Read(j, "en", r.en);
}

void ToJson(nlohmann::ordered_json& j, const LanguageString& r) {
    Write(j, "vi", r.vi);
    Write(j, "en", r.en);
}

void FromJson(const nlohmann::json& j, Filter& r) {
    Read(j, "id", r.id);
    Read(j, "factor", r.factor);
}

void ToJson(nlohmann::ordered_json& j, const Filter& r) {
    Write(j, "id", r.id);
    Write(j, "factor", r.factor);
}

// Values are copied without checks against other records: a group_level_id that matches no group
// is still accepted here, so code that looks it up has to handle a miss.
void FromJson(const nlohmann::json& j, Topic& r) {
    Read(j, "id", r.id);
    Read(j, "name", r.name);
    Read(j, "image", r.image);
    Read(j, "group_level_id", r.group_level_id);
    Read(j, "in_local", r.in_local);
    Read(j, "locale", r.locale);
    Read(j, "vip", r.vip);
    Read(j, "countries", r.countries);
    Read(j, "factor_types", r.factor_types);
}

void ToJson(nlohmann::ordered_json& j, const Topic& r) {
    Write(j, "id", r.id);
    Write(j, "name", r.name);
    Write(j, "image", r.image);
    Write(j, "group_level_id", r.group_level_id);
    Write(j, "in_local", r.in_local);
    Write(j, "locale", r.locale);
    Write(j, "vip", r.vip);
    Write(j, "countries", r.countries);
    Write(j, "factor_types", r.factor_types);
}

// Fills the record type that FirebaseController keeps as topicData. When "topics" is missing the
// list stays empty while the version is still read, so a version alone doesn't prove that topics
// were loaded.
void FromJson(const nlohmann::json& j, TopicData& r) {
    Read(j, "version", r.version);
    Read(j, "topics", r.topics);
}

void ToJson(nlohmann::ordered_json& j, const TopicData& r) {
    Write(j, "version", r.version);
    Write(j, "topics", r.topics);
}

void FromJson(const nlohmann::json& j, TaskGame& r) {
    Read(j, "id", r.id);
    Read(j, "name", r.name);
    Read(j, "description", r.description);
    Read(j, "cover", r.cover);
    Read(j, "background", r.background);
    Read(j, "require_topic", r.require_topic);
    Read(j, "category_id", r.category_id);
    Read(j, "require_styles", r.require_styles);
    Read(j, "filter_types", r.filter_types);
    Read(j, "group_level_id", r.group_level_id);
    Read(j, "in_local", r.in_local);
}

void ToJson(nlohmann::ordered_json& j, const TaskGame& r) {
    Write(j, "id", r.id);
    Write(j, "name", r.name);
    Write(j, "description", r.description);
    Write(j, "cover", r.cover);
    Write(j, "background", r.background);
    Write(j, "require_topic", r.require_topic);
    Write(j, "category_id", r.category_id);
    Write(j, "require_styles", r.require_styles);
    Write(j, "filter_types", r.filter_types);
    Write(j, "group_level_id", r.group_level_id);
    Write(j, "in_local", r.in_local);
}

// The unlock key here is lv_unlock_id, whereas Item uses level_unlock. Using one in place of the
// other would not fail, it would just leave the field empty.
void FromJson(const nlohmann::json& j, Types& r) {
    Read(j, "id", r.id);
    Read(j, "name", r.name);
    Read(j, "category", r.category);
    Read(j, "icon", r.icon);
    Read(j, "icon_selected", r.icon_selected);
    Read(j, "lv_unlock_id", r.lv_unlock_id);
    Read(j, "parent_id", r.parent_id);
    Read(j, "order_layer", r.order_layer);
    Read(j, "order_num", r.order_num);
    Read(j, "vip", r.vip);
}

void ToJson(nlohmann::ordered_json& j, const Types& r) {
    Write(j, "id", r.id);
    Write(j, "name", r.name);
    Write(j, "category", r.category);
    Write(j, "icon", r.icon);
    Write(j, "icon_selected", r.icon_selected);
    Write(j, "lv_unlock_id", r.lv_unlock_id);
    Write(j, "parent_id", r.parent_id);
    Write(j, "order_layer", r.order_layer);
    Write(j, "order_num", r.order_num);
    Write(j, "vip", r.vip);
}

void FromJson(const nlohmann::json& j, Info& r) {
    Read(j, "id", r.id);
    Read(j, "name", r.name);
}

void ToJson(nlohmann::ordered_json& j, const Info& r) {
    Write(j, "id", r.id);
    Write(j, "name", r.name);
}

// The three lists are read independently, so a missing "styles" leaves that list empty while tasks
// and types still load.
void FromJson(const nlohmann::json& j, TaskData& r) {
    Read(j, "version", r.version);
    Read(j, "tasks", r.tasks);
    Read(j, "types", r.types);
    Read(j, "styles", r.styles);
}

void ToJson(nlohmann::ordered_json& j, const TaskData& r) {
    Write(j, "version", r.version);
    Write(j, "tasks", r.tasks);
    Write(j, "types", r.types);
    Write(j, "styles", r.styles);
}

// Scores are running totals, so they must not be added up: [10, 25] means 25 points after the
// second day, not 35. The key isPlayer is in camel case, unlike leader_boards, and JSON keys are
// case-sensitive. When it is absent the line counts as not the player's.
void FromJson(const nlohmann::json& j, EventUserModel& r) {
    Read(j, "name", r.name);
    Read(j, "avatar", r.avatar);
    Read(j, "scores", r.scores);
    Read(j, "isPlayer", r.isPlayer);
}

void ToJson(nlohmann::ordered_json& j, const EventUserModel& r) {
    Write(j, "name", r.name);
    Write(j, "avatar", r.avatar);
    Write(j, "scores", r.scores);
    Write(j, "isPlayer", r.isPlayer);
}

// Only the key strings reach the JSON; the spelling of the C++ type name has no effect on it.
void FromJson(const nlohmann::json& j, DataReponse& r) {
    Read(j, "leader_boards", r.leader_boards);
}

void ToJson(nlohmann::ordered_json& j, const DataReponse& r) {
    Write(j, "leader_boards", r.leader_boards);
}

// Reading goes down through data to leader_boards and then to each line. A missing code leaves 0,
// which can't be told apart from a 0 that was sent. The success field is text, so a JSON true
// counts as the wrong type and leaves it empty.
void FromJson(const nlohmann::json& j, ResponseAPI& r) {
    Read(j, "success", r.success);
    Read(j, "code", r.code);
    Read(j, "data", r.data);
}

void ToJson(nlohmann::ordered_json& j, const ResponseAPI& r) {
    Write(j, "success", r.success);
    Write(j, "code", r.code);
    Write(j, "data", r.data);
}

}  // namespace vestara
