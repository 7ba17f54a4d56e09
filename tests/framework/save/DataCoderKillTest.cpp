// A writer process killed with SIGKILL at seeded random moments, round after round on one save
// folder: after each kill the store starts again and must hold every acknowledged write.
#include "framework/save/DataCoder.h"

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/framework/save/SaveTestSupport.h"

using namespace Vrel;
using Vrel::test::RunAndKill;

namespace {

// What one key holds: absent, present without a value (zero bytes), or its bytes.
struct Held {
    // The defaults spell "absent", so a plain Held{} stands for a key the model has no entry for.
    bool present = false;
    std::optional<std::vector<uint8_t>> value;
    bool operator==(const Held&) const = default;
};

// A key saved with zero bytes gives {true, nullopt}, while an absent one gives {false, nullopt};
// the flag alone tells them apart.
Held Observe(const std::string& key) { return {DataCoder::HasKey(key), DataCoder::LoadFromEncodeBytes(key)}; }

std::string Describe(const Held& h) {
    if (!h.present) return "absent";
    if (!h.value) return "no value";
    return std::to_string(h.value->size()) + " bytes";
}

struct Op {
    enum Kind { Write, Remove, Pass } kind = Write;
    std::string key;
    std::vector<uint8_t> value;
};

constexpr int kKeys = 6;

// Writer and checker both call this with equally seeded generators, so the number and order of
// draws must depend on nothing but the generator. The key is drawn even for Pass, which ignores
// it.
Op MakeOp(std::mt19937& rng) {
    Op op;
    const unsigned roll = rng() % 100;
    // Rolls 0 to 85 write, 86 to 97 remove, and 98 or 99 run an index pass.
    op.kind = roll < 86 ? Op::Write : roll < 98 ? Op::Remove : Op::Pass;
    op.key = "K" + std::to_string(rng() % kKeys);
    if (op.kind == Op::Write) {
        op.value.resize(rng() % 9 == 0 ? 0 : rng() % 300);
        for (auto& b : op.value) b = static_cast<uint8_t>(rng());
    }
    return op;
}

// Mirrors in memory what a finished step does to the store. An empty value becomes nullopt because
// loading such a key returns nothing; Pass changes no key.
void Apply(const Op& op, std::map<std::string, Held>& model) {
    if (op.kind == Op::Write)
        model[op.key] = {true, op.value.empty() ? std::nullopt : std::optional(op.value)};
    else if (op.kind == Op::Remove)
        model.erase(op.key);
}

} // namespace

TEST(DataCoderKillTest, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment) {
    std::mt19937 seeds(20260301);
    // It lives across rounds because the folder is not emptied between them.
    std::map<std::string, Held> model; // what the folder must hold after the last round
    constexpr uint32_t kMaxOps = 4000;
    for (int round = 0; round < 20; ++round) {
        const uint32_t seed = seeds();
        const uint32_t killAfter = seeds() % 240;
        const uint32_t done = RunAndKill(killAfter, seeds() % 20000, [&](auto report) {
            DataCoder::ResetForTests();
            std::mt19937 rng(seed);
            for (uint32_t i = 0; i < kMaxOps; ++i) {
                const Op op = MakeOp(rng);
                // _exit ends the child without running exit handlers inherited from the test
                // process. The reports then stop early, which the check on done can notice.
                if (op.kind == Op::Write && !DataCoder::SaveToEncodeBytes(op.key, op.value)) ::_exit(4);
                if (op.kind == Op::Remove) DataCoder::RemoveKey(op.key);
                if (op.kind == Op::Pass) DataCoder::CheckDirtyToSaveKeys();
                // Reported only after the call has returned, so a counted step is one the store
                // has acknowledged.
                report(i);
            }
        });
        ASSERT_GE(done, killAfter) << "round " << round << ": the writer failed";

        // The same seed regenerates the child's steps, so no values need to pass between the
        // processes. With done = 37, steps 0 to 36 are applied and step 37 is the one in flight.
        std::mt19937 rng(seed);
        for (uint32_t i = 0; i < done; ++i) Apply(MakeOp(rng), model);
        // The step under way when the kill came may have happened or not, never in part.
        std::optional<Op> inFlight;
        if (done < kMaxOps) inFlight = MakeOp(rng);
        auto after = model;
        if (inFlight) Apply(*inFlight, after);

        // The child's writes never reached this process's memory, so the store has to start again
        // from the folder.
        DataCoder::ResetForTests();
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "K" + std::to_string(k);
            const Held seen = Observe(key);
            // Asking contains first keeps operator[] from inserting an entry for an absent key,
            // which the later index check would accept.
            const Held before = model.contains(key) ? model[key] : Held{};
            const Held later = after.contains(key) ? after[key] : Held{};
            // For keys the in-flight step does not touch, both states are equal and only one
            // outcome passes.
            EXPECT_TRUE(seen == before || seen == later) << "round " << round << ", key " << key << ": holds "
                                                         << Describe(seen) << ", acknowledged " << Describe(before);
            // Whichever outcome happened becomes the base for the next round's replay.
            if (seen.present)
                model[key] = seen;
            else
                model.erase(key);
        }
        // The loop above looks at K0 to K5 only; this catches any other name in the index.
        for (const auto& key : DataCoder::GetAllKeys()) EXPECT_TRUE(model.contains(key)) << key;
        // The live store keeps empty spare files of its own for its next writes; whatever the
        // killed child left must be gone.
        const std::string ownTemp = ".tmp-" + std::to_string(::getpid()) + "-";
        for (const auto& [name, bytes] : test::FolderSnapshot())
            EXPECT_TRUE(name[0] != '.' || DataCoder::IsJournalFileName(name) ||
                        (bytes.empty() && name.find(ownTemp) != std::string::npos))
                << "round " << round << ": left behind: " << name;
    }
}

TEST(DataCoderKillTest, AKilledImportLeavesTheWholeOldOrTheWholeNewSave) {
    auto current = [] {
        std::map<std::string, Held> held;
        for (const auto& key : DataCoder::GetAllKeys()) held[key] = Observe(key);
        return held;
    };
    // Builds a save, exports it and notes its contents before emptying the store for the next one.
    // "Bee" with k = 3 gives 2503 bytes of value 6.
    auto makeSave = [&](const std::string& prefix, int keys, int size) {
        for (int k = 0; k < keys; ++k) {
            std::vector<uint8_t> value(static_cast<size_t>(size + k), static_cast<uint8_t>(k + prefix.size()));
            EXPECT_TRUE(DataCoder::SaveToEncodeBytes(prefix + std::to_string(k), value));
        }
        DataCoder::CheckDirtyToSaveKeys();
        auto bytes = DataCoder::GetSavedDataBytes();
        EXPECT_TRUE(bytes);
        auto held = current();
        DataCoder::RemoveAllKeys();
        return std::pair{bytes.value_or(std::vector<uint8_t>{}), held};
    };
    const auto [exportA, heldA] = makeSave("A", 14, 900);
    const auto [exportB, heldB] = makeSave("Bee", 9, 2500);
    // Starting from A means a kill before the first import completes still finds one of the two
    // saves.
    ASSERT_TRUE(DataCoder::ReplaceSavesFromSavedDataBytes(exportA));
    DataCoder::ResetForTests();
    const std::string data = engine::Application::persistentDataPath();
    std::mt19937 rng(7031);
    for (int round = 0; round < 16; ++round) {
        const uint32_t killAfter = rng() % 3;
        RunAndKill(killAfter, rng() % 3000000, [&a = exportA, &b = exportB](auto report) {
            DataCoder::ResetForTests();
            for (uint32_t i = 0;; ++i) {
                // Even steps import B and odd ones A, so successive imports swap between saves
                // with no key names in common, and a mixture would equal neither.
                if (!DataCoder::ReplaceSavesFromSavedDataBytes(i % 2 == 0 ? b : a)) ::_exit(4);
                report(i);
            }
        });
        DataCoder::ResetForTests();
        const auto held = current();
        EXPECT_TRUE(held == heldA || held == heldB) << "round " << round << ": " << held.size() << " keys";
        // A kill during the folder swap can leave these behind; the restart must have cleared
        // both.
        EXPECT_FALSE(engine::FileSystem::Exists(data + "/DC.import")) << round;
        EXPECT_FALSE(engine::FileSystem::Exists(data + "/DC.replaced")) << round;
    }
}
