/*
 * Plays short sequences of mouse, key, draw and clock steps against the panel manager and compares
 * everything the panels were told. Each case opens recording panels, whose answers are set by a
 * PanelSpec, then routes its steps through the manager one by one. The panels write their calls
 * into one shared log, so the order between panels is checked as well as the calls themselves.
 * Slot order, modal count, captured panel and the last answer are compared after the final step.
 * One manager serves the whole table, so the loop has to clear panels, held button and log before
 * each case.
 */
#include "panel_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step of an event sequence.
struct Step {
    // The meaning of x depends on this letter: a screen place for mouse steps, the key code for k,
    // milliseconds for t and a slot number for x. Only mouse steps use y.
    char op;  // d draw, D/U left press/release, R/r right press/release, b double click, m middle release, k key,
              // t the clock on by x ms, s a move with no button held (UpdateSight), x closes the panel in slot x
    int32_t x = 0, y = 0;
};

// The type chooses the manager's special treatment, such as 23 closing on a release or 4 being
// drawn last, while the spec sets how the recording panel answers and which traits it has.
struct OpenedPanel {
    int16_t type;
    PanelSpec spec;
};

struct Case {
    const char* what;
    std::vector<OpenedPanel> opened;
    std::vector<Step> steps;
    // In mouse entries the number is 0 when the panel itself was hit and 1 when the point was
    // outside it or belonged to another panel. Draw lists pointer x, pointer y and whether the
    // left button is held; -100,-100 means that no pointer is shown to it. ~A marks the
    // destruction of A.
    const char* log;       // every call the panels got, in order
    // Slot 0, the front, comes first. An empty slot before a used one is shown as "-" and trailing
    // empty slots are left out, so "- B" means that slot 0 is free and B is in slot 1.
    const char* slots;     // panel names by slot after the sequence
    int32_t modalCount;
    const char* captured;  // "" for none
    // Draw, clock, move and close steps leave this answer as it was, so a sequence without routed
    // steps expects false. True means the panels used the event up; false leaves it to the game.
    bool lastResult;       // what the last routed step answered
};

PanelSpec At(const char* name, UiRect rect)
{
    PanelSpec spec;
    spec.name = name;
    spec.rect = rect;
    return spec;
}

// The spec comes in by value, so the change touches only this copy. The plain function pointer
// accepts lambdas only if they capture nothing.
PanelSpec With(PanelSpec spec, void (*change)(PanelSpec&))
{
    change(spec);
    return spec;
}

// A box that opens by itself over the play (a timed hint).
PanelSpec Floating(const char* name, UiRect rect)
{
    PanelSpec spec = At(name, rect);
    spec.floating = true;
    return spec;
}

// Edges belong to the rectangle, so this one covers 0 to 99. The gaps between the three are used
// on purpose: x 5, 250 and 450 each hit one panel, while x 150 hits none.
const UiRect kLeft{0, 0, 99, 99};
const UiRect kRight{200, 0, 299, 99};
const UiRect kFar{400, 0, 499, 99};

class PanelEventsTest : public PanelTest {};

}  // namespace

TEST_F(PanelEventsTest, EventSequences)
{
    // For a trace, take the case where the old front panel takes the first empty slot. A, B and C
    // open in slots 0, 1 and 2. The press at 450 hits C, which leaves slot 2 free and goes to slot
    // 0; A moves to the free slot 2 and B is not touched. The slots then read "C B A", and the
    // press is offered in that new order.
    const Case cases[] = {
        {"a panel not yet drawn is hit and captured but gets no event",
         {{3, At("A", kLeft)}},
         {{'U', 5, 5}, {'d'}, {'U', 5, 5}},
         "A.Draw(7,9,0) A.LUp(0)", "A", 0, "A", true},
        {"every panel is offered the event; outside tells which was hit",
         {{3, At("A", kLeft)}, {5 + 6, At("B", kRight)}},
         {{'d'}, {'D', 250, 50}},
         "A.Draw(7,9,0) B.Draw(7,9,0) B.LDown(0) A.LDown(1)", "B A", 0, "B", true},
        {"a miss captures nothing and reports no panel",
         {{3, At("A", kLeft)}},
         {{'d'}, {'D', 150, 50}},
         "A.Draw(7,9,0) A.LDown(1)", "A", 0, "", false},
        {"presses and double clicks ignore a close result",
         {{3, At("A", kLeft)}},
         {{'d'}, {'D', 5, 5}, {'b', 5, 5}, {'R', 5, 5}},
         "A.Draw(7,9,0) A.LDown(0) A.Dbl(0) A.RDown(0)", "A", 0, "A", true},
        {"-2 on a left release closes that panel and the loop goes on",
         {{3, With(At("A", kLeft), [](PanelSpec& s) { s.lUp = kClosePanel; })}, {11, At("B", kRight)}},
         {{'d'}, {'U', 5, 5}},
         "A.Draw(7,9,0) B.Draw(7,9,0) A.LUp(0) ~A B.LUp(1)", "- B", 0, "", true},
        {"-3 on a left release closes that panel and stops the loop",
         {{3, With(At("A", kLeft), [](PanelSpec& s) { s.lUp = kClosePanelAndStop; })}, {11, At("B", kRight)}},
         {{'d'}, {'U', 5, 5}},
         "A.Draw(7,9,0) B.Draw(7,9,0) A.LUp(0) ~A", "- B", 0, "", true},
        {"-3 on a right or middle release acts as not handled",
         {{3, With(At("A", kLeft), [](PanelSpec& s) { s.rUp = s.mUp = kClosePanelAndStop; })}, {11, At("B", kRight)}},
         {{'d'}, {'r', 5, 5}, {'m', 5, 5}},
         "A.Draw(7,9,0) B.Draw(7,9,0) A.RUp(0) B.RUp(1) A.MUp(0) B.MUp(1)", "A B", 0, "A", true},
        {"-2 on a right or middle release closes the panel",
         {{3, With(At("A", kLeft), [](PanelSpec& s) { s.rUp = kClosePanel; })},
          {11, With(At("B", kRight), [](PanelSpec& s) { s.mUp = kClosePanel; })}},
         {{'d'}, {'r', 250, 5}, {'m', 250, 5}},
         "A.Draw(7,9,0) B.Draw(7,9,0) B.RUp(0) A.RUp(1) ~A B.MUp(0) ~B", "", 0, "", true},
        {"a left release closes the command panel after offering it the release",
         {{3, At("A", kLeft)}, {23, At("C", kFar)}},
         {{'d'}, {'U', 5, 5}},
         "A.Draw(7,9,0) C.Draw(7,9,0) C.Draw(7,9,0) A.LUp(0) C.LUp(1) ~C", "A", 0, "A", true},
        {"a right release closes the command panel before anything sees it",
         {{3, At("A", kLeft)}, {23, At("C", kFar)}},
         {{'d'}, {'r', 450, 5}},
         "A.Draw(7,9,0) C.Draw(7,9,0) C.Draw(7,9,0) ~C A.RUp(1)", "A", 0, "", false},
        {"behind a modal panel: drawn without pointer, no events, no front",
         {{3, At("A", kLeft)}, {0, With(At("M", kRight), [](PanelSpec& s) { s.modal = true; })}},
         {{'d'}, {'D', 5, 5}, {'k', 13}},
         "A.Draw(-100,-100,0) M.Draw(7,9,0) M.LDown(1) M.Key(13)", "A M", 1, "", false},
        {"the pop-up menu is drawn last, above modal panels",
         {{4, With(At("P", kFar), [](PanelSpec& s) { s.modal = true; })},
          {0, With(At("M", kRight), [](PanelSpec& s) { s.modal = true; })}},
         {{'d'}},
         "M.Draw(7,9,0) P.Draw(7,9,0)", "P M", 2, "", false},
        {"the left button is held from a press to the next release",
         {{3, At("A", kLeft)}},
         {{'d'}, {'D', 5, 5}, {'d'}, {'U', 5, 5}, {'d'}},
         "A.Draw(7,9,0) A.LDown(0) A.Draw(7,9,1) A.LUp(0) A.Draw(7,9,0)", "A", 0, "A", true},
        {"the captured panel alone gets keys; one that types nothing leaves them to the game too",
         {{3, At("A", kLeft)}, {11, At("B", kRight)}},
         {{'d'}, {'D', 250, 5}, {'k', 27}},
         "A.Draw(7,9,0) B.Draw(7,9,0) B.LDown(0) A.LDown(1) B.Key(27)", "B A", 0, "B", false},
        {"a captured panel that is typing uses the key up, even unhandled",
         {{3, At("A", kLeft)}, {11, With(At("B", kRight), [](PanelSpec& s) { s.typing = true; })}},
         {{'d'}, {'D', 250, 5}, {'k', 37}},
         "A.Draw(7,9,0) B.Draw(7,9,0) B.LDown(0) A.LDown(1) B.Key(37)", "B A", 0, "B", true},
        {"a typing panel no longer captured leaves the keys to every panel and the game",
         {{3, At("A", kLeft)}, {11, With(At("B", kRight), [](PanelSpec& s) { s.typing = true; })}},
         {{'d'}, {'D', 250, 5}, {'D', 150, 5}, {'k', 37}},
         "A.Draw(7,9,0) B.Draw(7,9,0) B.LDown(0) A.LDown(1) B.LDown(1) A.LDown(1) B.Key(37) A.Key(37)", "B A", 0,
         "", false},
        {"with nothing captured every panel gets the key; -2 closes",
         {{3, With(At("A", kLeft), [](PanelSpec& s) { s.key = kClosePanel; })}, {11, At("B", kRight)}},
         {{'d'}, {'k', 13}},
         "A.Draw(7,9,0) B.Draw(7,9,0) A.Key(13) ~A B.Key(13)", "- B", 0, "", false},
        {"a panel with style 0x400 is hit but never moved to the front",
         {{3, At("A", kLeft)}, {11, With(At("B", kRight), [](PanelSpec& s) { s.style = kStyleNeverFront; })}},
         {{'d'}, {'D', 250, 5}},
         "A.Draw(7,9,0) B.Draw(7,9,0) A.LDown(1) B.LDown(0)", "A B", 0, "B", true},
        {"while the front panel has style 0x800 nothing else comes to the front",
         {{3, With(At("A", kLeft), [](PanelSpec& s) { s.style = kStyleKeepFront; })}, {11, At("B", kRight)}},
         {{'d'}, {'D', 250, 5}},
         "A.Draw(7,9,0) B.Draw(7,9,0) A.LDown(1) B.LDown(0)", "A B", 0, "B", true},
        {"the old front panel takes the first empty slot",
         {{3, At("A", kLeft)}, {11, At("B", kRight)}, {12, At("C", kFar)}},
         {{'d'}, {'D', 450, 5}},
         "A.Draw(7,9,0) B.Draw(7,9,0) C.Draw(7,9,0) C.LDown(0) B.LDown(1) A.LDown(1)", "C B A", 0, "C", true},
        {"child panels are drawn but never offered events or hit",
         {{7, With(At("K", kLeft), [](PanelSpec& s) { s.child = 1; })}},
         {{'d'}, {'U', 5, 5}, {'k', 13}},
         "K.Draw(7,9,0)", "K", 0, "", false},
        {"a floating box takes no click begun before it was in sight, however long the button is held",
         {{39, Floating("F", kLeft)}},
         {{'d'}, {'t', 399}, {'D', 5, 5}, {'t', 5000}, {'U', 5, 5}},
         "F.Draw(7,9,0) F.LDown(1) F.LUp(1)", "F", 0, "", false},
        {"a right press within such a click leaves it where it began",
         {{39, Floating("F", kLeft)}},
         {{'d'}, {'t', 399}, {'D', 5, 5}, {'t', 5000}, {'R', 5, 5}, {'U', 5, 5}},
         "F.Draw(7,9,0) F.LDown(1) F.RDown(1) F.LUp(1)", "F", 0, "", false},
        {"nor a right click begun before it was in sight; the next press, a double click, is its own",
         {{39, Floating("F", kLeft)}},
         {{'d'}, {'R', 5, 5}, {'t', 5000}, {'r', 5, 5}, {'b', 5, 5}},
         "F.Draw(7,9,0) F.RDown(1) F.RUp(1) F.Dbl(0)", "F", 0, "F", true},
        {"a floating box in sight takes a press on it and its release; keys still reach the game",
         {{39, Floating("F", kLeft)}},
         {{'d'}, {'t', 400}, {'D', 5, 5}, {'U', 5, 5}, {'k', 'B'}},
         "F.Draw(7,9,0) F.LDown(0) F.LUp(0) F.Key(66)", "F", 0, "F", false},
        {"the time in sight runs from its first drawing, not its latest",
         {{39, Floating("F", kLeft)}},
         {{'d'}, {'t', 200}, {'d'}, {'t', 200}, {'d'}, {'D', 5, 5}, {'U', 5, 5}},
         "F.Draw(7,9,0) F.Draw(7,9,0) F.Draw(7,9,0) F.LDown(0) F.LUp(0)", "F", 0, "F", true},
        {"a move with no button held brings it into sight for the next release",
         {{39, Floating("F", kLeft)}},
         {{'d'}, {'t', 400}, {'s'}, {'U', 5, 5}},
         "F.Draw(7,9,0) F.LUp(0)", "F", 0, "F", true},
        {"a floating box lies over the panels that are not modal, beneath the command panel",
         {{3, At("A", kLeft)}, {39, Floating("F", UiRect{50, 0, 149, 99})}, {23, At("C", UiRect{80, 0, 179, 99})}},
         {{'d'}, {'t', 400}, {'D', 60, 5}, {'D', 90, 5}},
         "A.Draw(7,9,0) C.Draw(7,9,0) F.Draw(7,9,0) C.Draw(7,9,0) A.LDown(1) F.LDown(0) C.LDown(1) "
         "C.LDown(0) F.LDown(1) A.LDown(1)",
         "C F A", 0, "C", true},
        {"behind a modal box a floating box is drawn without pointer and takes nothing",
         {{39, Floating("F", kLeft)}, {0, With(At("M", kRight), [](PanelSpec& s) { s.modal = true; })}},
         {{'d'}, {'t', 400}, {'D', 5, 5}},
         "F.Draw(-100,-100,0) M.Draw(7,9,0) M.LDown(1)", "F M", 1, "", false},
        {"a click begun on a panel ends with the panels wherever its release falls",
         {{3, At("A", kLeft)}},
         {{'d'}, {'D', 5, 5}, {'U', 150, 50}},
         "A.Draw(7,9,0) A.LDown(0) A.LUp(1)", "A", 0, "", true},
        {"also when the box it began on closed while the button was held",
         {{39, Floating("F", kLeft)}},
         {{'d'}, {'t', 400}, {'D', 5, 5}, {'x', 0}, {'U', 5, 5}},
         "F.Draw(7,9,0) F.LDown(0) ~F", "", 0, "", true},
        {"and only that click: the next one begun beside the panels ends beside them",
         {{3, At("A", kLeft)}},
         {{'d'}, {'D', 5, 5}, {'U', 150, 50}, {'D', 150, 50}, {'U', 5, 5}, {'D', 150, 50}, {'U', 160, 50}},
         "A.Draw(7,9,0) A.LDown(0) A.LUp(1) A.LDown(1) A.LUp(0) A.LDown(1) A.LUp(1)", "A", 0, "", false},
        {"a release without a press and a key with nothing open are harmless",
         {},
         {{'U', 5, 5}, {'k', 13}, {'r', 5, 5}},
         "", "", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no panel and the button released.
        for (int slot = 0; slot < PanelManager::kSlots; ++slot) panels.DestroyPanelAt(slot);
        // Ends a click that the last case left open. With no panels left and a point outside the
        // screen, nothing can receive this release, but the manager forgets the held button.
        panels.OnLButtonUp(-1, -1);
        // Drops the destruction entries that the clearing above has just logged.
        TakeLog();
        // Panels take the lowest empty slot, so the first one listed starts at the front. A failed
        // open ends the whole test here, not just this case.
        for (const OpenedPanel& p : c.opened) ASSERT_NE(Open(p.type, p.spec), nullptr);
        bool result = false;
        for (const Step& step : c.steps) {
            switch (step.op) {
            // Most sequences begin with this step because a panel gets events only once it has
            // been drawn, and a floating box starts its time in sight with its first drawing. The
            // command panel is drawn in its slot's turn and again at the end, hence its two
            // entries per draw.
            case 'd': panels.DrawAll(nullptr); break;
            // The panel that was hit is moved to the front before the event is offered, which is
            // why B logs ahead of A after a press on B. A floating box keeps its slot: the press
            // at 60 logs A, F, C, though F was hit.
            case 'D': result = panels.OnLButtonDown(step.x, step.y); break;
            // The only step for which -3 closes a panel and ends the loop. The answer follows the
            // press as well as the place: a click begun on a panel answers true even when released
            // at 150,50, where no panel lies.
            case 'U': result = panels.OnLButtonUp(step.x, step.y); break;
            case 'R': result = panels.OnRButtonDown(step.x, step.y); break;
            // The command panel goes before the hit test here. A release at 450,5, right on it,
            // therefore finds nothing and answers false, whereas a left release still offers C the
            // event first.
            case 'r': result = panels.OnRButtonUp(step.x, step.y); break;
            // Counts as a press of its own: a floating box that refused the earlier right click
            // accepts this one once it is in sight.
            case 'b': result = panels.OnLButtonDblClk(step.x, step.y); break;
            case 'm': result = panels.OnMButtonUp(step.x, step.y); break;
            // A captured panel gets the key alone, and otherwise the key goes to each panel in
            // slot order. Only a captured panel that is typing makes the answer true; a key that
            // closes its panel with -2 still answers false.
            case 'k': result = panels.OnKey(1, 2, step.x); break;
            // Nothing else moves the clock, and it is not set back between cases. The time in
            // sight is measured from each box's own first drawing, so 399 ms is too short, and
            // 400, or 200 and 200 with a redraw between, is enough.
            case 't': services.now += uint32_t(step.x); break;
            // A release is judged by what was in sight when its click began. Without a press in
            // the sequence, this step is what records that the box has come into sight.
            case 's': panels.UpdateSight(); break;
            // Closes by slot, past the handlers, to take a box away while the button is held on
            // it. The click still belongs to the panels, so its release answers true.
            case 'x': panels.DestroyPanelAt(step.x); break;
            }
        }
        EXPECT_EQ(TakeLog(), c.log);
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(panels.ModalCount(), c.modalCount);
        // Gives null when no panel is captured, including when the captured one was closed during
        // the sequence, and the name then compares as "".
        auto* captured = dynamic_cast<RecordingPanel*>(panels.GetCapturedPanel());
        EXPECT_EQ(captured ? captured->Name() : "", c.captured);
        EXPECT_EQ(result, c.lastResult);
    }
}
