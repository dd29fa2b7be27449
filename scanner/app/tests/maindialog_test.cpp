// The main dialog as the operator and the dispatcher drive it: dispatcher requests
// fill its controls and start requests, the channel map goes to "Teskar", a reset
// holds requests back while the map is on its way, and the exit stops every
// busy channel before it closes the connections.
#include "common/captions.h"
#include "common/messages.h"
#include "scanner/app/requestkinds.h"
#include "windowsfixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace qm::scanner::app::testing {
namespace {

// A PollRequestWord laid out field by field, so that words the packer refuses can be sent too.
std::uint64_t word(std::uint64_t number, unsigned run, char letter, bool toDatabase, int year = 2000, int month = 0,
                   int day = 0, int hour = 0)
{
    // From the top: number from bit 36, run in 34..35, letter in 26..33, database flag 25, month
    // 21..24, day 16..20, year less 2000 in 11..15, hour 6..10. Run and letter alone are cut to
    // their width, so other values must fit theirs; a year past 2031 would spill into the day. The
    // letter passes through uint8_t so that a negative char does not set the bits above it.
    return number << 36 | std::uint64_t(run & 3) << 34 | std::uint64_t(std::uint8_t(letter)) << 26
           | std::uint64_t(toDatabase) << 25 | std::uint64_t(month) << 21 | std::uint64_t(day) << 16
           | std::uint64_t(year - 2000) << 11 | std::uint64_t(hour) << 6;
}

// Fixture that opens the main dialog and hands it request words as a dispatcher would, then reads
// its controls by id and the starts, stops and disconnects the engine recorded.
class MainDialogTest : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        open();
    }
    // Low half first, then high half, the order WM_POLL_REQUEST carries them in. An answer of 1
    // means the word is dealt with, started or refused; 0 means it should be offered again.
    std::int32_t offer(std::uint64_t w) { return dialog->AcceptPollRequest(std::uint32_t(w), std::uint32_t(w >> 32)); }
    QString editText(int id) { return control<QLineEdit>(dialog.get(), id)->text(); }
    bool checked(int id) { return control<QAbstractButton>(dialog.get(), id)->isChecked(); }
};

struct Refusal {
    const char *name;
    std::uint64_t word;
    std::int32_t answer;
};

TEST_F(MainDialogTest, DispatcherRequestsThatCannotRunAreAnsweredWithoutStarting)
{
    // The number 134217728 is 2^27, which still fits the 28 bits above bit 36, so it arrives
    // undamaged and is refused for its size. All the answers are 1, since offering such a word
    // again would not help.
    const Refusal cases[] = {
        {"number 0", word(0, 1, 'd', true), 1},
        {"number beyond the map", word(134217728, 1, 'd', true), 1},
        {"computer no channel polls", word(7, 1, 'd', true), 1},
        {"run 0", word(1, 0, 'd', true), 1},
        {"letter without a button", word(1, 1, 'Z', true), 1},
        {"controller identification by its own letter", word(1, 1, 'S', true), 1},
    };
    for (const Refusal &c : cases) {
        EXPECT_EQ(offer(c.word), c.answer) << c.name;
        // Checked inside the loop so that a failure names the case that started a request; the
        // record is never cleared, as it has to stay empty throughout.
        EXPECT_TRUE(engine->starts.empty()) << c.name;
    }
}

TEST_F(MainDialogTest, BusyChannelIsOfferedAgainLater)
{
    ASSERT_TRUE(engine->channels().channel(0).MarkBusy());
    EXPECT_EQ(offer(word(2, 1, 'd', true)), 0); // computer 2 shares channel 0 with computer 1
    EXPECT_TRUE(engine->starts.empty());
    // Computer 5 is on another channel, so the busy one does not hold it back.
    EXPECT_EQ(offer(word(5, 1, 'd', true)), 1);
    ASSERT_EQ(engine->starts.size(), 1u);
    EXPECT_EQ(engine->starts[0].number, 5);
}

TEST_F(MainDialogTest, EveryDispatcherLetterSelectsItsButtonAndStartsItsRequest)
{
    for (const RequestKind &kind : kRequestKinds) {
        // Emptied for each kind, so that the size of 1 below counts the start of this kind alone.
        engine->starts.clear();
        EXPECT_EQ(offer(word(1005, 2, kind.dispatcherLetter, true)), 1) << kind.dispatcherLetter;
        ASSERT_EQ(engine->starts.size(), 1u) << kind.dispatcherLetter;
        const StartForm &form = engine->starts[0];
        // The word carries dispatcherLetter while the started form carries letter; the two are
        // separate fields of a kind and need not be equal.
        EXPECT_EQ(form.letter, kind.letter);
        EXPECT_EQ(form.number, 1005);
        EXPECT_EQ(form.run, 2);
        EXPECT_TRUE(form.writeToDatabase);
        EXPECT_TRUE(checked(kind.id)) << kind.id;
        // A request that writes to the database takes no period from the operator, so the edit is
        // closed even for kinds that have one.
        EXPECT_FALSE(control<QLineEdit>(dialog.get(), 1016)->isEnabled()) << kind.id;
    }
}

TEST_F(MainDialogTest, ViewOnlyRequestTakesItsBeginFromTheWordAndKeepsTheEnd)
{
    // Set by hand beforehand, so that the end in the form can be told from anything the word
    // brought; the word has fields for the begin alone.
    control<QLineEdit>(dialog.get(), 1020)->setText(QStringLiteral("2030"));
    EXPECT_EQ(offer(word(5, 1, 'd', false, 2024, 2, 29, 7)), 1);
    ASSERT_EQ(engine->starts.size(), 1u);
    const StartForm &form = engine->starts[0];
    EXPECT_FALSE(form.writeToDatabase);
    EXPECT_EQ(std::tuple(form.beginYear, form.beginMonth, form.beginDay, form.beginHour), std::tuple(2024, 2, 29, 7));
    // The year is the one typed above; 31 December, 23 h is what the dialog already held.
    EXPECT_EQ(std::tuple(form.endYear, form.endMonth, form.endDay, form.endHour), std::tuple(2030, 12, 31, 23));
    EXPECT_TRUE(control<QLineEdit>(dialog.get(), 1016)->isEnabled());

    // A kind without a period closes the edits and leaves them as they were.
    EXPECT_EQ(offer(word(5, 1, 'i', false, 2010, 5, 5, 5)), 1);
    // This word carries 2010 as its year, yet the edit must still show the 2024 of the request
    // before.
    EXPECT_FALSE(control<QLineEdit>(dialog.get(), 1016)->isEnabled());
    EXPECT_EQ(editText(1016), QStringLiteral("2024"));
}

TEST_F(MainDialogTest, ChoosingAKindLeavesTheChannelBoxesAlone)
{
    // A channel box and check box 1176 are ticked first: selecting the button of 'h' must clear
    // neither of them, nor hide the window of channel 2.
    dialog->channelBox(2)->click();
    control<QCheckBox>(dialog.get(), 1176)->click();
    ASSERT_TRUE(windows->channel(2).isVisible());
    EXPECT_EQ(offer(word(1, 1, 'h', true)), 1);
    EXPECT_TRUE(checked(1028));
    EXPECT_TRUE(checked(1176));
    EXPECT_TRUE(windows->channel(2).isVisible());
}

TEST_F(MainDialogTest, DatabaseBoxIsDisabledWithoutTheAdapter)
{
    // The dialog made by SetUp goes first, then another is opened as if there were no database
    // adapter.
    dialog.reset();
    open(false);
    EXPECT_FALSE(checked(1050));
    EXPECT_FALSE(control<QCheckBox>(dialog.get(), 1050)->isEnabled());
    open(true);
    EXPECT_TRUE(checked(1050));
}

// "Teskar" in this process: it records what reaches it and, when asked, offers a
// request to the scanner from inside its handler of the map.
class ChannelMapTest : public MainDialogTest {
protected:
    // Called by the tests rather than from SetUp, so that a test can first see how the scanner
    // behaves with no dispatcher window.
    void startDispatcher()
    {
        teskar = std::make_unique<winmsg::Window>(QString::fromUtf16(Caption::DispatcherClass),
                                                  QString::fromUtf16(Caption::Dispatcher));
        teskar->setHandler([this](const winmsg::Message &m) -> std::int32_t {
            received.append(m);
            // The scanner is still inside its own SendMessage of the map when this request reaches
            // it. The reply is kept and judged later by the test.
            if (m.msg == WM_COPYDATA && offerDuringMap) {
                const std::uint64_t w = word(5, 1, 'd', true);
                answers.append(winmsg::SendMessage(dialog->window().hwnd(), WM_POLL_REQUEST, std::uint32_t(w),
                                                   std::uint32_t(w >> 32)));
            }
            return 0;
        });
    }
    std::unique_ptr<winmsg::Window> teskar;
    QList<winmsg::Message> received;
    QList<winmsg::SendResult> answers;
    bool offerDuringMap = false;
};

TEST_F(ChannelMapTest, MapGoesToTheDispatcherOnlyWhileItRuns)
{
    // With no dispatcher running the message is still answered; the single message received after
    // the second one shows that nothing was kept back for later.
    EXPECT_TRUE(winmsg::SendMessage(dialog->window().hwnd(), WM_SEND_CHANNEL_MAP, 0, 0).answered());
    startDispatcher();
    EXPECT_TRUE(winmsg::SendMessage(dialog->window().hwnd(), WM_SEND_CHANNEL_MAP, 0, 0).answered());
    ASSERT_EQ(received.size(), 1);
    const winmsg::Message &map = received[0];
    EXPECT_EQ(map.msg, WM_COPYDATA);
    EXPECT_EQ(map.wParam, 0u);
    EXPECT_EQ(map.dwData, 0u);
    ASSERT_EQ(map.data.size(), 29016);
    // Entry n - 1 belongs to computer n and holds its channel counted from 0, or -1 where no
    // channel polls it.
    const auto entries = ChannelMap::entriesFromBytes(map.data);
    ASSERT_TRUE(entries);
    EXPECT_EQ((*entries)[0], 0);    // computer 1
    EXPECT_EQ((*entries)[1], 0);    // computer 2, same port
    EXPECT_EQ((*entries)[4], 1);    // computer 5
    EXPECT_EQ((*entries)[1004], 2); // computer 1005
    EXPECT_EQ((*entries)[6], -1);   // computer 7 has no port
}

TEST_F(ChannelMapTest, RequestsOfferedWhileTheResetSendsTheMapWait)
{
    startDispatcher();
    offerDuringMap = true;
    // The map is sent in the course of this call, so the handler's offer falls within the reset
    // and its answer is there when the call returns.
    dialog->ResetAllChannels();
    ASSERT_EQ(answers.size(), 1);
    // Tells a reply of 0 from no reply at all, which the result alone would not.
    ASSERT_TRUE(answers[0].answered());
    EXPECT_EQ(answers[0].result, 0);
    EXPECT_TRUE(engine->starts.empty());
    EXPECT_EQ(engine->disconnects.size(), std::size_t(kScannerChannels));

    offerDuringMap = false;
    // The same word that was put off is accepted once the reset is over.
    EXPECT_EQ(offer(word(5, 1, 'd', true)), 1);
    EXPECT_EQ(engine->starts.size(), 1u);
}

TEST_F(MainDialogTest, ExitStopsEveryBusyChannelBeforeItDisconnects)
{
    // Two busy channels far apart, the second without a box in the main dialog, show that the exit
    // goes through the whole range.
    ASSERT_TRUE(engine->channels().channel(0).MarkBusy());
    ASSERT_TRUE(engine->channels().channel(200).MarkBusy());
    dialog->move(120, 80);
    dialog->Exit(std::chrono::milliseconds(1000));
    // Stops go to the busy channels alone, in rising order, while the waits and disconnects
    // counted next cover all the channels.
    EXPECT_EQ(engine->stops, (std::vector<int>{0, 200}));
    EXPECT_EQ(engine->waits.size(), std::size_t(kScannerChannels));
    ASSERT_EQ(engine->disconnects.size(), std::size_t(kScannerChannels));
    for (int k = 0; k < kScannerChannels; ++k)
        EXPECT_TRUE(engine->channels().channel(k).IsFree()) << k;
    // Compared with the dialog's own position and not with 120 and 80, as the window system may
    // place it elsewhere.
    EXPECT_EQ(ini().windows().read(ombrel::windows::x), dialog->x());
    EXPECT_EQ(ini().windows().read(ombrel::windows::y), dialog->y());
}

// Edit 1016 is open when the chosen kind has a period and the database box is clear. The box
// starts ticked, so the first click clears it.
TEST_F(MainDialogTest, PeriodEditsFollowTheKindAndTheDatabaseBox)
{
    auto *edit = control<QLineEdit>(dialog.get(), 1016);
    control<QCheckBox>(dialog.get(), 1050)->click(); // cleared
    control<QRadioButton>(dialog.get(), 1005)->click();
    EXPECT_TRUE(edit->isEnabled());
    control<QRadioButton>(dialog.get(), 1000)->click();
    EXPECT_FALSE(edit->isEnabled());
    // Buttons that do not re-evaluate leave the edits as they are.
    control<QRadioButton>(dialog.get(), 1005)->click();
    // Button 1101 leaves the edits open as 1005 had set them.
    control<QRadioButton>(dialog.get(), 1101)->click();
    EXPECT_TRUE(edit->isEnabled());
    control<QCheckBox>(dialog.get(), 1050)->click(); // ticked
    // Ticking the box closes the edits at once, with no new choice of kind.
    EXPECT_FALSE(edit->isEnabled());
}

} // namespace
} // namespace qm::scanner::app::testing
