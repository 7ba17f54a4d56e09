/*
 * Script texts are parsed into skill groups, each with an id, a distance range, a class whose
 * verbs it may call and a timeline of actions filed under their times. The tests load a text, look
 * groups up by id and compare the timeline and the bound arguments with what was written. Messages
 * are checked by level in infos, warnings and errors. Broken lines get most of the attention: a
 * bad line costs itself, is reported with its line number, and leaves the rest of the text to
 * load.
 */
#include "battle/skills/SkillSystem.h"

#include "tests/battle/skills/SkillScriptProbe.h"

using SkillStruct::SkillGroupInfo;

namespace {

class SkillSystemTest : public SkillScriptTest {};

} // namespace

TEST_F(SkillSystemTest, GroupsAreReadWithTheirKeysInFirstOccurrenceOrder) {
    // The text gathers the freedoms the parser allows: a remark line in Chinese, spaces round the
    // fields, TRUE in capitals, tabs and a carriage return at a line's end, and a Chinese
    // character after a parenthesis. The last header has only two fields.
    Load("说明只用中文\n"
         "  Skill 12 : 3 : 9 : TRUE :ProbeTimer  \n"
         "{\n"
         "0.6, Mark( 1 )   \t\r\n"
         "0.2,Mark(2)甲\n"
         "0.6,Mark(3)\n"
         "}\n"
         "Skill12:0:0:false:ProbeTimer\n{\n0,Mark(9)\n}\n"
         "Skill13:1:2\n{\n}\n");
    ASSERT_EQ(system->skillGroupInfos.size(), 3u);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Logged(infos, "LoadSucces"));

    // Both groups numbered 12 are kept, which is why three were counted above, but a lookup stops
    // at the first.
    const SkillGroupInfo* g = system->GetSkillGroupById(12);
    ASSERT_TRUE(g);
    EXPECT_EQ(g, system->skillGroupInfos[0].get()) << "the first group of an id wins";
    EXPECT_EQ(g->minDistance, 3);
    EXPECT_EQ(g->maxDistance, 9);
    EXPECT_TRUE(g->isRelyAtkSpd);
    EXPECT_EQ(g->sourceType, "ProbeTimer");
    // A time is listed once, where it first appears, and the list is not sorted: 0.6, 0.2, 0.6
    // gives 0.6, 0.2. Code that needs the latest time cannot take the last key for it.
    EXPECT_EQ(g->skillTimeLine->keys, (std::vector<float>{0.6f, 0.2f}));
    EXPECT_EQ(g->endTime, 0.2f) << "the last key in key order, not the largest";
    // Both lines at 0.6 share one key and keep their order in the script, Mark(1) before Mark(3).
    ASSERT_EQ(g->skillTimeLine->dic.at(0.6f).size(), 2u);
    const auto& first = g->skillTimeLine->dic.at(0.6f)[0];
    ASSERT_TRUE(first.method && first.args);
    EXPECT_EQ(first.method->name, "Mark");
    // Arguments are stored already converted to the parameter's type; std::get throws if the value
    // is held as another type.
    EXPECT_EQ(std::get<int>((*first.args)[0]), 1);

    const SkillGroupInfo* empty = system->GetSkillGroupById(13);
    // A group with no actions is still found, with an end time of 0, and the boolean it left out
    // reads as false.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->endTime, 0);
    EXPECT_FALSE(empty->isRelyAtkSpd);
    EXPECT_EQ(system->GetSkillGroupById(14), nullptr);
    EXPECT_EQ(system->GetTimeLine(14), nullptr);

    const auto copy = g->Clone();
    // The comparison is of the same timeline object, so a change made through the clone would show
    // in the loaded group as well.
    EXPECT_EQ(copy->skillTimeLine, g->skillTimeLine) << "a clone shares its timeline";
    EXPECT_EQ(copy->endTime, g->endTime);
}

TEST_F(SkillSystemTest, AnEmptyTextLoadsNothingQuietly) {
    Load("Skill1:0:0:false:ProbeTimer\n{\n0,Mark(1)\n}\n");
    ASSERT_EQ(system->skillGroupInfos.size(), 1u);
    // The first load logged its success, which would otherwise be taken for a message of the
    // second.
    infos.clear();
    Load("");
    // Loading replaces the earlier groups instead of adding to them, even when the new text holds
    // none.
    EXPECT_TRUE(system->skillGroupInfos.empty());
    EXPECT_FALSE(Logged(infos, "LoadSucces"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkillSystemTest, TheShippedScriptsLoadWithoutAnError) {
    system->LoadSkillConfig();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    for (int id : {1, 1101, 1201, 1301, 1401, 1501, 1502, 5101, 5117, 5201, 5206, 5301, 5401, 5402}) {
        const SkillGroupInfo* g = system->GetSkillGroupById(id);
        ASSERT_TRUE(g) << id;
        // A group whose actions all failed to bind would still be found by id; an end time above 0
        // rules that out.
        EXPECT_GT(g->endTime, 0) << id;
    }
    // Death scripts end their unit.
    for (int id : {1, 5206, 5401, 5402}) {
        const auto& tl = *system->GetSkillGroupById(id)->skillTimeLine;
        // This is the last action of the last key in script order, so a death script must be
        // written with DeadAfter at its end.
        EXPECT_EQ(tl.dic.at(tl.keys.back()).back().method->name, "DeadAfter") << id;
    }
}

// One faulty text, a piece of the message it must cause, and the line to be blamed, counted from 1
// within the text.
struct BadLine {
    const char* name;
    std::string text;
    std::string why;
    int line;
};
// The test framework prints a parameter through this function, so a failure shows the short name
// and not the whole script.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class SkillSystemBadLineTest : public SkillSystemTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(SkillSystemBadLineTest, IsLoggedWithFileAndLineAndTheRestLoads) {
    const BadLine& c = GetParam();
    // A sound group follows the faulty text, so each case also shows that reading goes on after
    // the error.
    Load(c.text + "Skill99:0:0:false:ProbeTimer\n{\n0,Mark(7)\n}\n");
    const std::string where = "table/SkillConfig.txt:" + std::to_string(c.line) + ": ";
    bool named = false;
    // The place must open the message and the reason must be in that same message; two separate
    // errors holding one each do not pass.
    for (const auto& e : errors)
        if (e.rfind(where, 0) == 0 && e.find(c.why) != std::string::npos) named = true;
    EXPECT_TRUE(named) << "no '" << where << "..." << c.why << "' among " << errors.size() << " errors"
                       << (errors.empty() ? "" : ": " + errors.front());
    EXPECT_TRUE(Logged(errors, "请检查第" + std::to_string(c.line) + "行"));
    const SkillGroupInfo* g = system->GetSkillGroupById(99);
    ASSERT_TRUE(g) << "the lines after the bad one load";
    EXPECT_EQ(g->skillTimeLine->keys.size(), 1u);
    // Success is logged in spite of the errors, so that line alone does not mean that every action
    // was bound.
    EXPECT_TRUE(Logged(infos, "LoadSucces"));
}

const std::string kOpen = "Skill5:0:0:false:ProbeTimer\n{\n";

INSTANTIATE_TEST_SUITE_P(
    Kinds, SkillSystemBadLineTest,
    ::testing::Values(BadLine{"ActionOutsideAGroup", "0,Mark(1)\n", "an action outside a group", 1},
                      BadLine{"CloseWithoutAGroup", "}\n", "no open group", 1},
                      BadLine{"BadTime", kOpen + "soon,Mark(1)\n}\n", "'soon' is not a number", 3},
                      BadLine{"NoComma", kOpen + "0Mark(1)\n}\n", "time,Verb", 3},
                      BadLine{"BadBoolean", "Skill6:0:0:maybe:ProbeTimer\n{\n}\n", "'maybe' is not true or false", 1},
                      BadLine{"BadArgument", kOpen + "0,Mark(one)\n}\n", "'one' is not a whole number", 3},
                      BadLine{"RemarkAfterTheParenthesis", kOpen + "0,Mark(1)#\n}\n", "'1)' is not", 3},
                      BadLine{"OverloadedVerb", kOpen + "0,Twin(1)\n}\n", "names 2 methods", 3},
                      BadLine{"UnknownVerbWithArguments", kOpen + "0,Jump(1)\n}\n", "has no verb 'Jump'", 3},
                      BadLine{"TextWithoutDefault", kOpen + "0,Named(1)\n}\n", "'text' has no default", 3},
                      BadLine{"NoSourceClass", "Skill7:0:0:false\n{\n0,Mark(1)\n}\n", "names no class", 3}),
    [](const ::testing::TestParamInfo<BadLine>& i) { return std::string(i.param.name); });

TEST_F(SkillSystemTest, AGroupWithoutAClassIsKeptEmptyAndAFailedHeaderStaysCurrent) {
    Load("Skill7:1:2:false\n{\n0,Mark(1)\n0.5,Mark(2)\n}\n"
         "Skill8:0:0:maybe:ProbeTimer\n{\n0,Mark(3)\n}\n");
    const SkillGroupInfo* g = system->GetSkillGroupById(7);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->skillTimeLine->keys.empty());
    EXPECT_EQ(g->endTime, 0);
    // The ':' fields are read in order, before the digits: the bad boolean leaves a group without
    // id or class.
    const SkillGroupInfo* failed = system->GetSkillGroupById(8);
    EXPECT_EQ(failed, nullptr) << "its id was not read before the failure";
    // Both faulty groups stay in the list, so its size can exceed the number of usable groups.
    ASSERT_EQ(system->skillGroupInfos.size(), 2u);
    EXPECT_EQ(system->skillGroupInfos[1]->id, 0);
    EXPECT_TRUE(system->skillGroupInfos[1]->sourceType.empty());
    EXPECT_EQ(system->skillGroupInfos[1]->skillTimeLine->keys.size(), 0u) << "its actions fail for want of a class";
}

TEST_F(SkillSystemTest, MissingArgumentsTakeDefaultsOrAreReported) {
    // Probe takes five arguments, of which the last three have defaults; the second is required.
    // The third and fourth lines of the text are the same verb with and without it.
    Load("Skill1:0:0:false:ProbeTimer\n{\n0,Probe(bolt,true)\n0,Probe(bolt)\n0,Mark()\n0,Jump()\n0.5,Jump()\n}\n");
    const auto& actions = system->GetSkillGroupById(1)->skillTimeLine->dic.at(0.0f);
    ASSERT_EQ(actions.size(), 4u) << "an unknown verb without arguments is kept as an action that does nothing";
    const auto& withDefaults = *actions[0].args;
    EXPECT_EQ(std::get<int>(withDefaults[2]), 3);
    EXPECT_EQ(std::get<float>(withDefaults[3]), 0.5f);
    EXPECT_EQ(std::get<std::string>(withDefaults[4]), "x");
    const auto& missing = *actions[1].args;
    EXPECT_EQ(std::get<std::string>(missing[0]), "bolt");
    // Filling goes from left to right and ends at the first argument without a default, so the
    // third stays empty although it has the default 3.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(missing[1])) << "filling stops at the missing one";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(missing[2]));
    EXPECT_TRUE(Logged(errors, "请填写所有的非可选参数!"));
    EXPECT_TRUE(Logged(errors, "table/SkillConfig.txt:4: Probe is missing its argument 'flag'"));
    // Mark needs a number, yet loading accepts the empty parentheses; the call fails only when the
    // action is played.
    EXPECT_TRUE(actions[2].method && !actions[2].args) << "empty parentheses bind without an argument array";
    EXPECT_FALSE(actions[3].method);
    // The action stays in the list with no method, so whoever runs the timeline must test for
    // that.
    int unknown = 0;
    for (const auto& w : warnings) unknown += w.find("has no verb 'Jump'") != std::string::npos;
    EXPECT_EQ(unknown, 1) << "an unknown verb is reported once";
}
