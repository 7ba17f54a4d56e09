/*
 * Turns an arena's JSON text into an ArenaMapFile and back. Parse hands the parsed tree to a
 * Reader, which walks it member by member, fills the map and stops at the first fault, leaving one
 * message with the file name and field path. A map that fails half way is dropped, so callers get
 * a complete one or none. Spawn markers are checked against the id table, so that table has to be
 * read before them. Write goes the other way through small JSON builders whose insertion order is
 * the member order of the text.
 */
#include "map/arena/ArenaMapFile.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/io/Json.h"

namespace {

using engine::OrderedJson;
using engine::Vector3;

// A fixed set of ASCII characters, so the answer depends neither on the locale nor on the sign of
// char, as it would with std::isspace.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole finite number, blanks around it allowed.
bool ParseNumber(std::string_view s, float& out) {
    s = Trim(s);
    // from_chars takes no leading plus, so one is dropped by hand: "+5" reads as 5. "+-5" keeps
    // its plus and is refused, since dropping it would let "-5" through.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out, std::chars_format::general);
    // ptr == end refuses trailing text such as "1.5x", and isfinite refuses "inf" and "nan", which
    // from_chars itself accepts. "1e3" passes as 1000.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "(x, y, z)": the brackets count as blanks, parts beyond the third are ignored.
bool ParseVectorText(std::string_view text, Vector3& out) {
    std::string s(text);
    for (char& c : s)
        if (c == '(' || c == ')') c = ' ';
    std::string_view rest = s;
    float v[3];
    for (int k = 0; k < 3; ++k) {
        // Traced for "(1, 2.5, -3)": the brackets are blanks by now, the first two rounds cut at a
        // comma, and the third finds none, so substr(0, npos) takes all that is left. "(1, 2)"
        // fails in the second round for want of a comma, "(1, 2,)" in the third because its part
        // is empty.
        const size_t comma = rest.find(',');
        if (comma == std::string_view::npos && k < 2) return false;
        if (!ParseNumber(rest.substr(0, comma), v[k])) return false;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    // Set only after all three parts have parsed, so a refused text leaves out as it was.
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

// Decimal integer text: an optional "-" and digits, within int.
bool ParseDecimal(std::string_view s, int& out) {
    // Nothing is trimmed here and the whole text must be used up, so " 7" and "7a" are refused, as
    // is a value outside int. Leading zeros pass: "007" gives 7.
    if (s.empty() || s.front() == '+') return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Quoted, Index and Field build the paths shown in messages: the id of the first marker in group 2
// is monster["2"][0].id. An empty where stands for the root, so a top-level member gets no leading
// dot.
std::string Quoted(std::string_view s) { return "[\"" + std::string(s) + "\"]"; }
std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }
std::string Field(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

// One Reader serves one parse. A reading method that fails has stored its message in error and
// returns false; callers pass that false straight up, so nothing runs after the first failure and
// overwrites the message. The where argument is the path of the value being read.
class Reader {
public:
    explicit Reader(std::string_view fileName) : file_(fileName) {}

    std::string error;

    // The result is false in every case, so a check can end with return Fail(...).
    bool Fail(const std::string& where, const std::string& what) {
        error = file_ + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    // Null means the member is absent. A member holding JSON null is still found and then fails
    // its type check, so it does not pass for a missing one. The pointer looks into the tree and
    // is good only while the tree lives.
    static const OrderedJson* Find(const OrderedJson& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    bool Require(const OrderedJson& object, const std::string& where, const char* key, const OrderedJson*& out) {
        out = Find(object, key);
        return out ? true : Fail(Field(where, key), "missing");
    }

    bool Int(const OrderedJson& v, const std::string& where, int& out) {
        // Tested first because is_number_integer is true for unsigned values too: a number beyond
        // the int64 range would wrap in get<std::int64_t> and could slip through the range check.
        // A number written as 1.0 is neither kind and is refused.
        if (v.is_number_unsigned()) {
            const auto n = v.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(INT_MAX)) return Fail(where, "integer out of range");
            out = static_cast<int>(n);
            return true;
        }
        if (v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            if (n < INT_MIN || n > INT_MAX) return Fail(where, "integer out of range");
            out = static_cast<int>(n);
            return true;
        }
        return Fail(where, "not an integer");
    }

    bool Vector(const OrderedJson& v, const std::string& where, Vector3& out) {
        if (v.is_string() && ParseVectorText(v.get_ref<const std::string&>(), out)) return true;
        return Fail(where, "not a string of three numbers");
    }

    bool IntMember(const OrderedJson& object, const std::string& where, const char* key, int& out) {
        const OrderedJson* v = nullptr;
        return Require(object, where, key, v) && Int(*v, Field(where, key), out);
    }

    bool VectorMember(const OrderedJson& object, const std::string& where, const char* key, Vector3& out) {
        const OrderedJson* v = nullptr;
        return Require(object, where, key, v) && Vector(*v, Field(where, key), out);
    }

    // An absent member is a success and leaves out empty, while a malformed one is a failure; the
    // two must not be merged, or a typing mistake in a position would silently turn into the
    // default.
    bool OptionalVectorMember(const OrderedJson& object, const std::string& where, const char* key,
                              std::optional<Vector3>& out) {
        const OrderedJson* v = Find(object, key);
        if (!v) return true;
        Vector3 value;
        if (!Vector(*v, Field(where, key), value)) return false;
        out = value;
        return true;
    }

    bool Object(const OrderedJson& v, const std::string& where) {
        return v.is_object() ? true : Fail(where, "not an object");
    }

    bool Array(const OrderedJson& v, const std::string& where) {
        return v.is_array() ? true : Fail(where, "not an array");
    }

    bool Tile(const OrderedJson& v, const std::string& where, ArenaTileEntry& out) {
        return Object(v, where) && IntMember(v, where, "id", out.id) &&
               OptionalVectorMember(v, where, "pos", out.pos) && VectorMember(v, where, "rotate", out.rotate);
    }

    bool Placed(const OrderedJson& v, const std::string& where, ArenaPlacedEntry& out) {
        return Object(v, where) && IntMember(v, where, "id", out.id) && VectorMember(v, where, "pos", out.pos) &&
               OptionalVectorMember(v, where, "scale", out.scale) && VectorMember(v, where, "rotate", out.rotate);
    }

    bool Point(const OrderedJson& v, const std::string& where, ArenaPointEntry& out) {
        return Object(v, where) && IntMember(v, where, "id", out.id) && VectorMember(v, where, "pos", out.pos) &&
               VectorMember(v, where, "rotate", out.rotate);
    }

    bool Free(const OrderedJson& v, const std::string& where, ArenaFreeObject& out) {
        const OrderedJson* id = nullptr;
        if (!Object(v, where) || !Require(v, where, "id", id)) return false;
        if (!id->is_string()) return Fail(Field(where, "id"), "not a string");
        out.id = id->get<std::string>();
        if (!VectorMember(v, where, "pos", out.pos) || !VectorMember(v, where, "rotate", out.rotate)) return false;
        // The game does not use the scale, so a bad one does not stop the build.
        Vector3 scale;
        if (const OrderedJson* s = Find(v, "scale");
            s && s->is_string() && ParseVectorText(s->get_ref<const std::string&>(), scale))
            out.scale = scale;
        return true;
    }

    // readOne points to one of the Reader's own methods, such as &Reader::Tile, and gets each
    // element with its index added to the path, so the fifth entry of row 3 is read as tile[3][4].
    // Elements before a bad one stay in out; Parse then drops the whole map.
    template <typename Entry, typename ReadOne>
    bool List(const OrderedJson& v, const std::string& where, std::vector<Entry>& out, ReadOne readOne) {
        if (!Array(v, where)) return false;
        out.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            Entry entry;
            if (!(this->*readOne)(v[i], where + Index(i), entry)) return false;
            out.push_back(std::move(entry));
        }
        return true;
    }

    template <typename Entry, typename ReadOne> bool OptionalList(const OrderedJson& object, const std::string& where,
                                                                  const char* key, std::vector<Entry>& out,
                                                                  ReadOne readOne) {
        const OrderedJson* v = Find(object, key);
        return !v || List(*v, Field(where, key), out, readOne);
    }

    bool Read(const OrderedJson& root, ArenaMapFile& map) {
        if (!root.is_object()) return Fail("", "not a JSON object");
        // Read ahead of the rest because Monsters resolves each marker through map.NameOf; with
        // the table still empty every spawn id would be refused.
        if (const OrderedJson* ids = Find(root, "idMaps")) {
            if (!Object(*ids, "idMaps")) return false;
            for (const auto& [name, value] : ids->items()) {
                int id = 0;
                if (!Int(value, "idMaps" + Quoted(name), id)) return false;
                map.idMaps.emplace_back(name, id);
            }
        }
        if (!IntMember(root, "", "chapter", map.chapter)) return false;
        if (!Tiles(root, map)) return false;
        if (const OrderedJson* ground = Find(root, "ground")) {
            if (!Object(*ground, "ground") ||
                !OptionalList(*ground, "ground", "tile", map.groundTile, &Reader::Point) ||
                !OptionalList(*ground, "ground", "adorn", map.groundAdorn, &Reader::Placed))
                return false;
        }
        if (!OptionalList(root, "", "barrier", map.barrier, &Reader::Placed) ||
            !OptionalList(root, "", "adorn", map.adorn, &Reader::Placed))
            return false;
        if (!Monsters(root, map)) return false;
        if (const OrderedJson* free = Find(root, "customPrfab")) {
            // Set apart from the list, since an empty list in the file still counts as present.
            map.customPrfabPresent = true;
            if (!List(*free, "customPrfab", map.customPrfab, &Reader::Free)) return false;
        }
        if (const OrderedJson* role = Find(root, "role")) {
            ArenaRole start;
            if (!Object(*role, "role") || !VectorMember(*role, "role", "pos", start.pos) ||
                !VectorMember(*role, "role", "rotate", start.rotate))
                return false;
            map.role = start;
        }
        return true;
    }

private:
    bool Tiles(const OrderedJson& root, ArenaMapFile& map) {
        const OrderedJson* rows = nullptr;
        if (!Require(root, "", "tile", rows) || !Array(*rows, "tile")) return false;
        if (rows->empty()) return Fail("tile", "no rows");
        for (size_t i = 0; i < rows->size(); ++i) {
            std::vector<ArenaTileEntry> row;
            const std::string where = "tile" + Index(i);
            if (!List((*rows)[i], where, row, &Reader::Tile)) return false;
            // Later rows are measured against the first, because Entries() answers for the whole
            // grid from that row alone. With 5 entries in row 0 and 4 in row 2 the message says
            // "tile[2]: 4 entries where the first row has 5".
            if (i > 0 && row.size() != map.tile.front().size())
                return Fail(where, std::to_string(row.size()) + " entries where the first row has " +
                                       std::to_string(map.tile.front().size()));
            map.tile.push_back(std::move(row));
        }
        return true;
    }

    bool Monsters(const OrderedJson& root, ArenaMapFile& map) {
        const OrderedJson* groups = Find(root, "monster");
        if (!groups) return true;
        if (!Object(*groups, "monster")) return false;
        for (const auto& [key, value] : groups->items()) {
            const std::string where = "monster" + Quoted(key);
            ArenaSpawnGroup group;
            if (!ParseDecimal(key, group.group) || group.group == 0)
                return Fail(where, "group key is not a decimal integer other than 0");
            // Different JSON keys can mean the same number: "1" and "01" both give group 1.
            // Without this check Write, which names a group by its number, would put both under
            // one key and lose the first.
            for (const auto& known : map.monster)
                if (known.group == group.group) return Fail(where, "repeats group " + std::to_string(group.group));
            if (!List(value, where, group.spawns, &Reader::Point)) return false;
            // Each marker must lead through idMaps to a name that is itself a decimal number: if
            // "1001" is listed with id 7, a marker with id 7 stands for enemy 1001. Thanks to this
            // check EnemyIdOf has an answer for every spawn of a freshly parsed map.
            for (size_t k = 0; k < group.spawns.size(); ++k) {
                const int id = group.spawns[k].id;
                const auto name = map.NameOf(id);
                const std::string field = where + Index(k) + ".id";
                if (!name) return Fail(field, "id " + std::to_string(id) + " names no template in idMaps");
                int enemy = 0;
                if (!ParseDecimal(*name, enemy))
                    return Fail(field, "id " + std::to_string(id) + " names \"" + *name + "\", not an enemy id");
            }
            map.monster.push_back(std::move(group));
        }
        return true;
    }

    std::string file_;
};

OrderedJson Vec(const Vector3& v) { return FormatArenaVector(v); }

// Members in the order id, pos, scale, rotate; pos and scale only where present.
OrderedJson EntryJson(OrderedJson id, const std::optional<Vector3>& pos, const std::optional<Vector3>& scale,
                      const Vector3& rotate) {
    // id arrives as JSON so that one builder serves both the numeric template ids and the text ids
    // of free objects. An OrderedJson keeps insertion order, so the order of these assignments is
    // the order in the file.
    OrderedJson o = OrderedJson::object();
    o["id"] = std::move(id);
    if (pos) o["pos"] = Vec(*pos);
    if (scale) o["scale"] = Vec(*scale);
    o["rotate"] = Vec(rotate);
    return o;
}

OrderedJson PlacedJson(const ArenaPlacedEntry& e) { return EntryJson(e.id, e.pos, e.scale, e.rotate); }
OrderedJson PointJson(const ArenaPointEntry& e) { return EntryJson(e.id, e.pos, std::nullopt, e.rotate); }

template <typename Entry, typename ToJson> OrderedJson ListJson(const std::vector<Entry>& entries, ToJson toJson) {
    OrderedJson list = OrderedJson::array();
    for (const auto& e : entries) list.push_back(toJson(e));
    return list;
}

std::string FormatNumber(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The largest float takes 39 digits, which with sign, dot and three decimals makes 44
    // characters, so the buffer cannot cut a number short.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    std::string s = buffer;
    // 2.500 becomes "2.5" and 100.000 becomes "100": the loop stops at the dot, so zeros before it
    // stay. -0.0004 prints as "-0.000", shrinks to "-0" and ends as "0" below.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

} // namespace

std::string FormatArenaVector(const engine::Vector3& v) {
    return "(" + FormatNumber(v.x) + ", " + FormatNumber(v.y) + ", " + FormatNumber(v.z) + ")";
}

std::optional<std::string> ArenaMapFile::NameOf(int id) const {
    for (const auto& [name, value] : idMaps)
        if (value == id) return name;
    return std::nullopt;
}

// A missing name and a name that is not a number both give none; the caller cannot tell them
// apart.
std::optional<int> ArenaMapFile::EnemyIdOf(int id) const {
    const auto name = NameOf(id);
    int enemy = 0;
    if (!name || !ParseDecimal(*name, enemy)) return std::nullopt;
    return enemy;
}

int ArenaMapFile::IdFor(std::string_view name) {
    std::string bare(name);
    static constexpr std::string_view kClone = "(Clone)";
    // The search goes on from the place of the last cut, so repeated marks go too:
    // "Rock(Clone)(Clone)" is looked up as "Rock".
    for (size_t at = bare.find(kClone); at != std::string::npos; at = bare.find(kClone, at))
        bare.erase(at, kClone.size());
    for (const auto& [listed, id] : idMaps)
        if (listed == bare) return id;
    // The size is taken before the name is appended: with three names listed, the new one gets id
    // 4.
    const int id = static_cast<int>(idMaps.size()) + 1;
    idMaps.emplace_back(std::move(bare), id);
    return id;
}

std::optional<ArenaMapFile> ArenaMapFile::Parse(std::string_view text, std::string_view fileName, std::string* error) {
    Reader reader(fileName);
    std::string why;
    auto root = engine::Json::Parse(text, &why);
    ArenaMapFile map;
    bool ok = false;
    if (!root) {
        reader.Fail("", "not JSON: " + why);
    } else {
        try {
            ok = reader.Read(*root, map);
        } catch (const std::exception& e) {
            // The checks above come first; this only guards against a case they missed.
            reader.Fail("", std::string("unreadable: ") + e.what());
        }
    }
    if (!ok) {
        // Written on failure only; after a success the caller's string still holds whatever it
        // held before.
        if (error) *error = reader.error;
        return std::nullopt;
    }
    return map;
}

std::string ArenaMapFile::Write() const {
    OrderedJson root = OrderedJson::object();
    root["chapter"] = chapter;
    OrderedJson rows = OrderedJson::array();
    for (const auto& row : tile) {
        OrderedJson entries = OrderedJson::array();
        for (const auto& e : row) entries.push_back(EntryJson(e.id, e.pos, std::nullopt, e.rotate));
        rows.push_back(std::move(entries));
    }
    root["tile"] = std::move(rows);
    // Empty lists can be left out because Read takes a missing member as an empty list. That does
    // not hold for tile, which Read requires, so it is written unconditionally above.
    if (!barrier.empty()) root["barrier"] = ListJson(barrier, PlacedJson);
    if (!adorn.empty()) root["adorn"] = ListJson(adorn, PlacedJson);
    if (!monster.empty()) {
        OrderedJson groups = OrderedJson::object();
        for (const auto& g : monster) groups[std::to_string(g.group)] = ListJson(g.spawns, PointJson);
        root["monster"] = std::move(groups);
    }
    OrderedJson ground = OrderedJson::object();
    if (!groundTile.empty()) ground["tile"] = ListJson(groundTile, PointJson);
    if (!groundAdorn.empty()) ground["adorn"] = ListJson(groundAdorn, PlacedJson);
    root["ground"] = std::move(ground);
    // Decided by the flag and not by the list's size, so an empty list survives a round trip as
    // present.
    if (customPrfabPresent) {
        root["customPrfab"] =
            ListJson(customPrfab, [](const ArenaFreeObject& e) { return EntryJson(e.id, e.pos, e.scale, e.rotate); });
    }
    // A map without a role is written with a default one, so reading the text back gives a map
    // whose role is set, and the two do not compare equal.
    const ArenaRole start = role.value_or(ArenaRole{});
    OrderedJson roleJson = OrderedJson::object();
    roleJson["pos"] = Vec(start.pos);
    roleJson["rotate"] = Vec(start.rotate);
    root["role"] = std::move(roleJson);
    OrderedJson ids = OrderedJson::object();
    // A name listed twice keeps its first id, as readers resolve it.
    for (const auto& [name, id] : idMaps) ids.emplace(name, id);
    root["idMaps"] = std::move(ids);
    return engine::Json::Dump(root);
}
