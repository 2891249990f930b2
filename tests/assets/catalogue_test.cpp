// Loading the 53 pictures of the archive in its order, the totals, and releasing the banks.
#include <cstdio>

#include "assets/assets_test.h"

namespace zv::test {
namespace {

class CatalogueTest : public AssetsTest {
  protected:
    // An archive whose picture at position p (1-based) is p wide, `rows` high and of colour p,
    // followed by `tail`. Returns the sum of the picture sizes.
    long write_archive(int rows, const Bytes& tail = {}) {
        Bytes a;
        long sum = 0;
        for (int p = 1; p <= 53; ++p) {
            append(a, entry(pcx_file(p, rows, solid(p, rows, uint8_t(p)))));
            sum += long(p) * rows;
        }
        append(a, tail);
        write("data.vo", a);
        archive_end = a.size() - tail.size();
        return sum;
    }
    size_t archive_end = 0;
};

TEST_F(CatalogueTest, LoadsThe53PicturesInArchiveOrder) {
    const long sum = write_archive(3, Bytes(50, 0xAB));
    ASSERT_EQ(_load_myobj(), 1);
    // Every picture: its catalogue index, the variable that names it, its archive position.
    struct Where {
        int index;
        const unsigned char* var;
        int position;
    };
    const Where table[53] = {
        {0, &_img_tutor, 1},
        {1, &_img_inter, 2},
        {2, &_img_latih, 3},
        {3, &_img_rumus, 4},
        {4, &_img_tamat_on, 5},
        {5, &_img_tamat_off, 6},
        {6, &_img_moon, 41},
        {7, &_img_pointer_arrow, 10},
        {8, &_img_kezelvoraan, 11},
        {9, &_img_back_off, 12},
        {10, &_img_back_on, 13},
        {11, &_img_next_off, 14},
        {12, &_img_next_on, 15},
        {13, &_img_main_off, 16},
        {14, &_img_main_on, 17},
        {15, &_img_asteroid, 42},
        {16, &_img_force, 18},
        {17, &_img_surface, 46},
        {18, &_img_rock, 47},
        {19, &_img_hsgn, 21},
        {20, &_img_kmg, 22},
        {21, &_img_pg, 23},
        {22, &_img_tkg, 24},
        {23, &_img_graf, 25},
        {24, &_img_hl, 26},
        {25, &_img_lg, 27},
        {26, &_img_gs, 28},
        {27, &_img_hk, 29},
        {28, &_img_grafv1, 34},
        {29, &_img_gravity, 30},
        {30, &_img_gravity_small, 31},
        {31, &_img_earth, 48},
        {32, &_img_grafg, 32},
        {33, &_img_gravityr, 33},
        {34, &_img_sun, 43},
        {35, &_img_potential_energy, 19},
        {36, &_img_potential_gravity, 20},
        {37, &_img_rock2, 44},
        {38, &_img_grafv2, 35},
        {39, &_img_hle, 36},
        {40, &_img_table, 37},
        {41, &_img_kepler, 38},
        {42, &_img_radius, 39},
        {43, &_img_gorbit, 40},
        {44, &_img_dlg, 7},
        {45, &_img_yes, 8},
        {46, &_img_no, 9},
        {47, &_img_tball, 45},
        {48, &_img_rball, 49},
        {49, &_img_gball, 50},
        {50, &_img_cball, 51},
        {51, &_img_vosk, 52},
        {52, &_img_splash, 53},
    };
    for (const Where& w : table) {
        SCOPED_TRACE(w.position);
        EXPECT_EQ(*w.var, w.index);
        const _objitem& e = _objlist[w.index];
        EXPECT_EQ(e.x, w.position);
        EXPECT_EQ(e.y, 3);
        EXPECT_EQ(e.sz, 3 * w.position);
        const uint8_t* p = pc::xms_block(e.handle, e.offset, e.sz);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Bytes(p, p + e.sz), solid(w.position, 3, uint8_t(w.position)));
    }
    for (int i = 53; i < 100; ++i) {
        const _objitem& e = _objlist[i];
        EXPECT_TRUE(e.x == 0 && e.y == 0 && e.locy == 0 && e.sz == 0 && e.handle == 0 &&
                    e.offset == 0)
            << i;
    }
    EXPECT_EQ(_cptr, archive_end); // the background record starts here
    EXPECT_NE(_big_h, -1);         // and the archive stays open for it

    char totals[200];
    std::snprintf(totals, sizeof totals,
                  "\n\n     * total xms bank used = 1 bank(s)"
                  "\n     * total xms used      = %ld byte(s)\n",
                  sum + 256012);
    EXPECT_EQ(backend.console, std::string(53, '.') + totals);
}

TEST_F(CatalogueTest, EveryBankIsFreedOnce) {
    write_archive(400); // up to 21200 bytes a picture: a few to a bank
    ASSERT_EQ(_load_myobj(), 1);
    EXPECT_GT(totalxmsbankused, 5);
    const uint16_t keep = _xms_alloc(1000); // someone else's block
    ASSERT_NE(keep, 0);
    EXPECT_EQ(pc::xms_blocks_in_use(), totalxmsbankused + 1);
    _dealloc_myobj();
    EXPECT_EQ(_xms_error, 0); // the last entry shares its bank: it must not be freed again
    EXPECT_EQ(pc::xms_blocks_in_use(), 1);
    EXPECT_NE(pc::xms_block(keep, 0, 1000), nullptr);
    _dealloc_myobj(); // a second release frees nothing
    EXPECT_NE(pc::xms_block(keep, 0, 1000), nullptr);
}

TEST_F(CatalogueTest, MissingArchive) {
    EXPECT_EQ(_load_myobj(), 0);
    EXPECT_EQ(_big_h, -1);
    EXPECT_EQ(backend.console, "");
    EXPECT_NE(std::string(load_error()).find("data.vo"), std::string::npos);
}

TEST_F(CatalogueTest, ArchiveEndingBeforeTheLastPictureFails) {
    Bytes a;
    for (int p = 1; p <= 20; ++p) append(a, entry(pcx_file(p, 2, solid(p, 2, 1))));
    write("data.vo", a);
    EXPECT_EQ(_load_myobj(), 0);
    EXPECT_EQ(backend.console, std::string(20, '.'));
    EXPECT_NE(std::string(load_error()).find("ends early"), std::string::npos) << load_error();
    _dealloc_myobj();
    EXPECT_EQ(pc::xms_blocks_in_use(), 0);
}

} // namespace
} // namespace zv::test
