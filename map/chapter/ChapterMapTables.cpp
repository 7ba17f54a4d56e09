/*
 * Turns the raw cells of fixed map rows and random map blocks into checked values. Both
 * OnFieldLoadProgress methods do nothing until the progress info says the row is finished, because
 * their checks compare several fields of one row. Text cells are cut by Split and converted by
 * Int. A bad part throws Vrel::ConvertError with the row id in its message, so a row is refused
 * rather than half used.
 */
#include "map/chapter/ChapterMapTables.h"

#include <charconv>
#include <string>
#include <string_view>

#include "framework/save/UniversalValueConverter.h"

namespace {

// Keeps empty parts: "a;;b" gives three, and an empty text gives one empty part, not zero. The
// parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// The whole text must be one number: from_chars stops at the first bad character, so "12x" yields
// 12 and then fails the end test. Empty text, a leading space or plus sign and values beyond
// int32_t are refused too.
int32_t Int(std::string_view text, const std::string& where) {
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size())
        throw Vrel::ConvertError(where + ": \"" + std::string(text) + "\" is not a number");
    return n;
}

// Equal numbers pass, so 3 and 3 is a valid span of one. The size test comes first and guards the
// indexing.
void TwoAscending(const std::vector<int32_t>& list, const std::string& what) {
    if (list.size() != 2 || list[0] > list[1]) throw Vrel::ConvertError(what + " is not two ascending numbers");
}

} // namespace

// An unknown code becomes Null instead of an error; loading only checks that the code is a number.
RoomType RoomInfo::GetRoomType() const {
    switch (_roomType) {
        case 1: return RoomType::EventRoom;
        case 2: return RoomType::StoryRoom;
        case 3: return RoomType::BoxRoom;
        case 4: return RoomType::EliteRoom;
        case 5: return RoomType::StoreRoom;
        case 6: return RoomType::CampRoom;
        case 7: return RoomType::NormalRoom;
        case 8: return RoomType::BossRoom;
        default: return RoomType::Null;
    }
}

void StoryMapStaticInfo::Fields(engine::FieldVisitor& v) {
    v("chapter", chapter);
    v("floor", floor);
    v("maxRow", maxRow);
    v("range", range);
    v("roomInfo", roomInfoText_);
    v("lineInfo", lineInfoText_);
    Vrel::StaticInfo::Fields(v);
}

bool StoryMapStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    const std::string where = "map row " + IdStr();
    if (maxRow <= 0 || range < 1 || range > maxRow)
        throw Vrel::ConvertError(where + ": range " + std::to_string(range) + " is not inside 1.." +
                                 std::to_string(maxRow));
    roomInfo.clear();
    // "7|101;1|20;7|102" gives a normal, an event and a normal room. An empty cell is refused, as
    // its single empty group is not a pair.
    for (std::string_view group : Split(roomInfoText_, ';')) {
        const auto pair = Split(group, '|');
        if (pair.size() != 2) throw Vrel::ConvertError(where + ": room \"" + std::string(group) + "\" is not code|id");
        roomInfo.push_back({Int(pair[0], where + " room code"), Int(pair[1], where + " room id")});
    }
    if (roomInfo.size() != 3) throw Vrel::ConvertError(where + ": roomInfo does not hold three rooms");
    lineInfo.clear();
    // An empty cell must be caught before Split, whose one empty part would make Int throw. Empty
    // and "-" both mean no links.
    if (!lineInfoText_.empty() && lineInfoText_ != "-") {
        for (std::string_view group : Split(lineInfoText_, ';')) {
            std::vector<int32_t> flags;
            for (std::string_view f : Split(group, '|')) {
                const int32_t flag = Int(f, where + " link");
                if (flag != 0 && flag != 1) throw Vrel::ConvertError(where + ": link flag " + std::to_string(flag));
                flags.push_back(flag);
            }
            // Groups follow the columns: "1|1|0" as the first group links column 0 to columns 0
            // and 1 of the next row.
            if (flags.size() != 3) throw Vrel::ConvertError(where + ": a room's links are not three flags");
            lineInfo.push_back(std::move(flags));
        }
        if (lineInfo.size() != 3) throw Vrel::ConvertError(where + ": lineInfo does not hold links for three rooms");
    }
    // With maxRow 15, row 14 without links is refused and row 15 passes.
    if (lineInfo.empty() && range < maxRow) throw Vrel::ConvertError(where + ": a row below the last has no links");
    return false;
}

void MapStaticInfo::Fields(engine::FieldVisitor& v) {
    v("chapter", chapter);
    v("floor", floor);
    v("maxRow", maxRow);
    v("range", range);
    v("lvRange", lvRange);
    v("storyNum", storyNum);
    v("storyId", storyId);
    v("eventNum", eventNum);
    v("eventId", eventId);
    v("boxNum", boxNum);
    v("boxId", boxId);
    v("eliteNum", eliteNum);
    v("eliteId", eliteId);
    v("storeNum", storeNum);
    v("storeId", storeId);
    v("campNum", campNum);
    v("campId", campId);
    v("battleId", battleId);
    v("bossId", bossId);
    v("path", path);
    Vrel::StaticInfo::Fields(v);
}

bool MapStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    const std::string where = "map block " + IdStr();
    TwoAscending(range, where + ": range");
    TwoAscending(lvRange, where + ": lvRange");
    // Runs after TwoAscending, which guarantees the two entries read here.
    if (range[0] < 1 || range[1] > maxRow) throw Vrel::ConvertError(where + ": range is not inside 1..maxRow");
    // The rows of each kind of block take their room id from one list.
    const bool story = !storyNum.empty() && storyNum[0] != 0;
    // The first match wins. With maxRow 15, a block starting at row 15 needs bossId even when it
    // has story rooms, then a story block needs storyId, a block starting at row 14 campId, and
    // the others battleId.
    const std::vector<int32_t>* ids = range[0] == maxRow ? &bossId
                                      : story             ? &storyId
                                      : range[0] == maxRow - 1 ? &campId
                                                               : &battleId;
    if (ids->empty()) throw Vrel::ConvertError(where + ": the room id its rows need is missing");
    // A cell of 350 becomes 0.35. The division is in place, so it must happen once per loaded
    // value.
    path /= 1000.0f;
    return false;
}
