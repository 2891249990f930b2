// F10 as a learner holds it: the program writes a snapshot of every frame while the key is down.
#include "activities/scripted.h"

namespace {

using namespace zv::test::activities;

TEST_F(Activities, F10WritesEveryFrameWhileHeld) {
    // The ball rolls on, so that every frame differs from the one before.
    std::string s = start_in(kInteraktifY) + click(330, 382) + "move 320 200\npress f10\nwait 1\n" +
                    snap("one.pcx") + "wait 2\n" + snap("three.pcx") + "release f10\nwait 3\n";
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string file = r.dir.file("snap.pcx");
    const Pcx own = read_pcx(file), three = frame(r, "three.pcx"), one = frame(r, "one.pcx");
    ASSERT_TRUE(own.ok);
    ASSERT_EQ(own.width, 640);
    ASSERT_EQ(own.height, 400);
    // The last frame before the release, pointer included; nothing after it.
    EXPECT_TRUE(own.pixels == three.pixels);
    EXPECT_TRUE(own.palette == three.palette);
    EXPECT_FALSE(one.pixels == three.pixels); // the stars moved: the file was written again
    size_t high = 0;
    for (uint8_t c : own.pixels) high += c >= 0xC0;
    EXPECT_EQ(zv::test::read_file(file).size(), 128 + 256000 + high + 1 + 768);

    // An independent reader sees the same picture and colours.
    const std::string dump = r.dir.file("dump.txt");
    const std::string py = "from PIL import Image\n"
                           "im = Image.open('" +
                           file +
                           "')\n"
                           "open('" +
                           dump +
                           "', 'w').write('%s %d %d\\n%s\\n%s\\n' % (im.mode, "
                           "im.size[0], im.size[1], ' '.join(map(str, im.getdata())), "
                           "' '.join(map(str, im.getpalette()[:768]))))\n";
    const std::string pyfile = r.dir.file("read.py");
    std::FILE* pf = std::fopen(pyfile.c_str(), "w");
    ASSERT_NE(pf, nullptr);
    std::fputs(py.c_str(), pf);
    std::fclose(pf);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + pyfile).c_str()), 0);
    std::string expect = "P 640 400\n";
    for (size_t i = 0; i < three.pixels.size(); i++) {
        expect += i ? " " : "";
        expect += std::to_string(three.pixels[i]);
    }
    expect += "\n";
    for (int i = 0; i < 768; i++) {
        expect += i ? " " : "";
        expect += std::to_string(three.palette[size_t(i / 3)][size_t(i % 3)]);
    }
    expect += "\n";
    EXPECT_TRUE(zv::test::read_file(dump) == expect);
}

} // namespace
