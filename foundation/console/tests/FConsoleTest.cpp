#include "foundation/console/FConsole.h"
#include "foundation/console/FConsoleHook.h"
#include "foundation/console/FStdConsole.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

// Records what is written, where and in which colours.
class RecordingConsole : public FConsole
{
public:
	struct Piece
	{
		std::u16string text;
		int32 column;
		bool inverted;
	};

	RecordingConsole* clone() const override { return nullptr; }
	int32 write(const char16* text) override
	{
		pieces.push_back({text, cursor.x, foregroundColor == 0});
		return static_cast<int32>(pieces.back().text.size());
	}
	char16 readChar() override { return next < input.size() ? input[next++] : 0; }
	void getSize(ConsoleSize& size) override { size = {80, 25}; }
	void clearLine(int32) override { pieces.clear(); }
	void setCursorPosition(const ConsolePoint& point) override { cursor = point; }

	std::vector<Piece> pieces;
	std::u16string input;
	std::size_t next = 0;
	ConsolePoint cursor;
};

std::u16string joined(const RecordingConsole& console)
{
	std::u16string all;
	for (const auto& piece : console.pieces)
		all += piece.text;
	return all;
}

} // namespace

TEST(FConsole, ReadLineStopsAtCarriageReturnAndKeepsLineFeeds)
{
	const struct
	{
		std::u16string input;
		std::u16string line;
	} cases[] = {{u"ab\rc", u"ab"}, {u"a\nb\r", u"a\nb"}, {u"xyz", u"xyz"}, {u"", u""}};
	for (const auto& c : cases)
	{
		RecordingConsole console;
		console.input = c.input;
		String line;
		EXPECT_EQ(console.readLine(line), static_cast<int32>(c.line.size()));
		EXPECT_EQ(std::u16string(line.wideText(), static_cast<std::size_t>(line.length())), c.line);
	}
}

TEST(FConsole, EightBitWritesWaitForTheMainThread)
{
	FMessenger* messenger = FMessenger::instance();
	ASSERT_NE(messenger, nullptr);
	RecordingConsole console;
	console.write8("");
	EXPECT_FALSE(messenger->hasPostedMessage(static_cast<CmObject*>(&console), "DeferWrite"));
	console.write8("x");
	static_cast<IConsole&>(console).write("y");
	EXPECT_TRUE(console.pieces.empty());
	messenger->dispatchPostedMessages();
	EXPECT_EQ(joined(console), u"xy");

	FMessage empty("DeferWrite");
	EXPECT_EQ(console.handleDeferWrite(&empty), -1);
	FMessage other("Other");
	EXPECT_EQ(console.handleDeferWrite(&other), 0);
	EXPECT_EQ(joined(console), u"xy");

	// A console that goes away takes its waiting texts with it.
	{
		RecordingConsole shortLived;
		shortLived.write8("lost");
	}
	messenger->dispatchPostedMessages();
}

TEST(FConsoleHook, BarShowsThePercentageInvertedOverTheFilledPart)
{
	const struct
	{
		int32 percent;
		std::size_t filled;
		bool inverted;
	} cases[] = {{50, 40, true}, {30, 24, false}};
	for (const auto& c : cases)
	{
		RecordingConsole console;
		FConsoleHook hook(&console, FConsoleHook::kBar, u"Copy");
		hook.setProgress(c.percent);
		ASSERT_EQ(console.pieces.size(), 2u);
		EXPECT_EQ(console.pieces[0].text, std::u16string(c.filled, char16(0x00DB)));
		EXPECT_EQ(console.pieces[1].column, 36);
		EXPECT_EQ(console.pieces[1].inverted, c.inverted);
		EXPECT_EQ(console.pieces[1].text.substr(0, 5), c.percent == 50 ? u"50.00" : u"30.00");
		EXPECT_EQ(console.getForegroundColor(), 7);
	}
}

TEST(FConsoleHook, NestingSpinnerAndTextModes)
{
	RecordingConsole console;
	FConsoleHook spinner(&console, FConsoleHook::kSpinner, u"t");
	std::u16string shown;
	for (int i = 0; i < 5; ++i)
	{
		spinner.advance(1);
		shown += console.pieces.back().text;
	}
	EXPECT_EQ(shown, u"|/-\\|");

	RecordingConsole textConsole;
	FConsoleHook hook(&textConsole, FConsoleHook::kText, u"Export");
	hook.begin();
	const std::size_t afterFirst = textConsole.pieces.size();
	EXPECT_EQ(afterFirst, 1u);
	hook.begin();
	EXPECT_EQ(textConsole.pieces.size(), afterFirst);
	hook.setText(u"take.wav");
	hook.setProgress(25);
	EXPECT_EQ(joined(textConsole), u"(25.00 %) Export take.wav...");
	hook.end();
	EXPECT_EQ(joined(textConsole), u"(25.00 %) Export take.wav...");
	hook.end();
	EXPECT_EQ(joined(textConsole), u"(100.00 %) Export ...");
}

TEST(FStdConsole, WritesUtf8AndReadsCharacters)
{
	std::FILE* out = std::tmpfile();
	std::FILE* in = std::tmpfile();
	ASSERT_TRUE(out && in);
	std::fputs("hi\r", in);
	std::rewind(in);
	FStdConsole console(out, in);
	EXPECT_EQ(console.write(u"\u00e9!"), 3);
	EXPECT_EQ(printf(console, u"%d-%s", 7, u"x"), 3);
	String line;
	EXPECT_EQ(console.readLine(line), 2);
	ConsoleSize size;
	console.getSize(size);
	EXPECT_EQ(size.columns, 80);
	std::fflush(out);
	std::rewind(out);
	char buffer[16] = {};
	EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, out), 6u);
	EXPECT_EQ(std::string(buffer), "\xc3\xa9!7-x");
	std::fclose(out);
	std::fclose(in);

	FStdConsole closed(nullptr, nullptr);
	EXPECT_FALSE(closed.isAvailable());
	EXPECT_EQ(closed.write(u"x"), 0);
	EXPECT_EQ(closed.readChar(), 0);
}
