#include "quiz.h"

#include <cstdio>

#include "app.h"
#include "buttons.h"
#include "effects.h"
#include "fonts.h"
#include "grafik.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"
#include "pc.h"
#include "random.h"
#include "store.h"
#include "text.h"

namespace zv {

// Two keys differ from the bank as it first shipped, which taught wrong physics there: question
// 3's right answer is b, 1.635 (the moon's gravity is a sixth of the earth's, 9.81 / 6; the bank
// took 1.763), and question 14's answer a reads 3.0 x 10^8, sqrt(2GM / r) for its black hole, the
// speed of light (the bank printed 8.0 x 10^8, faster than light, and took it for right).
// clang-format off
_soalan_tag soalan[15] = {
    {"apakah itu hukum kezelvoraan semesta newton?~pilih salah satu jawapan di bawah.",
     "hukum yang dicipta oleh newton", "semua jasad mempunyai daya semulajadi",
     "daya antara dua jasad boleh dikira", "jasad bergerak malar di angkasa lepas", 2, 0, 1},
    {"* soalan bonus *~apakah game yang paling best?",
     "starcraft", "quake 3", "final fantasy 7", "semua best", 3, 0, 3},
    {"bagaimanakah lubang hitam mendapat namanya?~pada pendapat anda...",
     "kerana ia tidak dapat dilihat", "cahaya tak dapat lari daripadanya",
     "lubang gelap memang berwarna hitam", "tiada jawapan", 3, 0, 1},
    {"jika zelvora bumi ialah 9.81~berapakah zelvora bulan?",
     "1.962", "1.635", "1.763", "1.572", 1, 0, 2},
    {"apakah nilai zelvora di pusat bumi?~sila jawab.",
     "9.81", "1.635", "0", "tak tahu", 2, 0, 2},
    {"kenapa berat objek di kutub utara lebih tinggi~berbanding di tempat-tempat lain?",
     "kerana objek itu bukan di kutub selatan", "objek itu lebih dekat dengan greenwich",
     "nilai zelvora di kutub utara kurang dari 9.81", "objek itu dekat dengan pusat bumi", 3, 0, 1},
    {"jika jejari lubang gelap yang berjisim 6.4 x 10^24 ialah 0.0095 meter,~apakah jejari lubang gelap yang berjisim 7.0 x 10^30",
     "1.0005", "305.02", "10390.63", "5043.71", 2, 0, 3},
    {"apakah kekuatan zelvora di 50000 km dari pusat bumi?~(g = 6.7 x 10^-11 ,  jisim bumi = 6.4 x 10^24)",
     "0.0725", "0.1715", "1.7152", "0.0172", 1, 0, 2},
    {"apakah kekuatan zelvora di 3200000 meter dari pusat bumi?~(jejari bumi = 6.4 x 10^6)",
     "39.256", "5.234", "15.327", "1.723", 1, 0, 3},
    {"mengapa suatu objek jatuh?~sila jawab dengan serius!",
     "kerana ada daya tegangan", "adanya zelvora", "hakikat", "wujudnya daya", 1, 0, 1},
    {"apakah nilai zelvora di infiniti?~(anggap dari pusat bumi)",
     "sangat besar", "9.81", "sangat kecil", "sifar", 3, 0, 1},
    {"jika jisim suatu jasad sangat-sangat besar,~manakala jejarinya kecil, nilai zelvoranya...",
     "sangat-sangat besar", "sangat kecil", "malar", "sifar", 0, 0, 1},
    {"tempoh orbit bulan ialah 27.3 hari~kirakan jaraknya dari pusat bumi.~(jejari bumi = 6.4 x 10^6)",
     "8.8 x 10^8", "4.2 x 10^8", "3.8 x 10^8", "7.3 x 10^8", 2, 0, 3},
    {"apakah nilai pemalar kepler bagi planet bumi?~cuba ingatkan...",
     "337", "350", "330", "349", 2, 0, 1},
    {"apakah halaju lepasan untuk lubang gelap yang~berjisim 6.4 x 10^24 dan berjejari 0.0095 meter",
     "3.0 x 10^8", "2.0 x 10^8", "7.0 x 10^7", "3.0 x 10^7", 0, 0, 2},
};
// clang-format on

namespace {

constexpr int kQuestions = 15;
constexpr int kPerRun = 5;
// Colours: labels and answer letters, a letter under the pointer, answer texts, pass, fail, and
// the comment.
constexpr char kLabel = _latihan_state::label_colour, kLetterLit = char(191);
constexpr unsigned char kAnswer = 188, kPass = 239,
                        kFail = static_cast<unsigned char>(_latihan_state::fail_colour),
                        kComment = 139;
// The answers stand one under another, 30 rows apart, with their balls centred on x 170.
constexpr int kBallX = 170, kFirstRow = 180, kRowStep = 30;

// The comments by weighted score. The highest score reachable is 14 (the four questions of
// weight 3 and one of weight 2, all right); it shares the top comment.
const char* const kKomen[] = {
    "anda memang sangat b***h",
    "berusaha lebih banyak lagi",
    "anda kena berusaha lagi",
    "anda boleh tapi...",
    "anda agak lemah",
    "sila belajar dengan lebih gigih",
    "adakah anda tidak suka soalan hafalan?",
    "anda boleh dalam fizik sebenarnya",
    "anda boleh menjawab soalan fizik",
    "anda boleh menjawab soalan yang lebih sukar",
    "anda boleh 'score' fizik jika mahu",
    "anda memang boleh",
    "anda memang pandai dalam fizik",
    "tahniah! anda sungguh bijak!",
};
constexpr int kKomenCount = static_cast<int>(sizeof kKomen / sizeof kKomen[0]);

_latihan_state st;

int& ball(int m) {
    switch (m) {
    case 0:
        return st.img_a;
    case 1:
        return st.img_b;
    case 2:
        return st.img_c;
    default:
        return st.img_d;
    }
}

char& letter_colour(int m) {
    switch (m) {
    case 0:
        return st.c1;
    case 1:
        return st.c2;
    case 2:
        return st.c3;
    default:
        return st.c4;
    }
}

const char* answer_text(const _soalan_tag& q, int m) {
    switch (m) {
    case 0:
        return q.a;
    case 1:
        return q.b;
    case 2:
        return q.c;
    default:
        return q.d;
    }
}

// The next question: one not yet shown since the bank was last used up.
void draw_question() {
    bool all = true;
    for (const auto& q : soalan) all = all && q.lawat;
    if (all)
        for (auto& q : soalan) q.lawat = 0;
    do {
        st.nombor = random(kQuestions);
    } while (soalan[st.nombor].lawat);
    st.jumlah++;
    _new_text = 1;
    st.jawab = 0;
    for (int m = 0; m < 4; m++) {
        ball(m) = _img_cball;
        letter_colour(m) = kLabel;
    }
    st.k = 1;
}

// One frame of the current question: typed out first, then its answers; a click on a ball
// answers it, once.
void question_step() {
    _soalan_tag& q = soalan[st.nombor];
    if (!_printquestion(q.text)) return;
    q.lawat = 1;
    const int w = img_w(static_cast<unsigned>(st.img_a)) >> 1;

    static const char* const letters[4] = {"a", "b", "c", "d"};
    for (int m = 0; m < 4; m++) {
        const int y = kFirstRow + kRowStep * m;
        _put_img_center(static_cast<unsigned>(ball(m)), kBallX, y);
        _print(letters[m], 168, static_cast<int16_t>(y - 2),
               static_cast<unsigned char>(letter_colour(m)));
        _print(answer_text(q, m), 190, static_cast<int16_t>(y - 2), kAnswer);
    }

    if (st.jawab) {
        if (st.betul)
            _print("betul", 120, static_cast<int16_t>(st.y2), kPass);
        else
            _print("salah", 120, static_cast<int16_t>(st.y2), kFail);
        if (_wait3(180)) st.k = 0;
    }

    for (int m = 0; m < 4; m++) {
        const int y = kFirstRow + kRowStep * m;
        if (isinobj(_mx, _my, kBallX - w, y - w, static_cast<unsigned>(st.img_a))) {
            letter_colour(m) = kLetterLit;
            if (_mb == 1 && st.jawab == 0) {
                if (m == q.jawapan) {
                    ball(m) = _img_gball;
                    st.markah++;
                    st.penilaian += q.pts;
                    st.betul = 1;
                } else {
                    ball(m) = _img_rball;
                    st.betul = 0;
                }
                st.y2 = y - 2;
                st.jawab = 1;
            }
        } else {
            letter_colour(m) = kLabel;
        }
    }
}

// The run's mark in percent: 0, 20, 40, 60, 80 or 100.
double mark_percent() {
    return st.markah / 5.0 * 100;
}

void results() {
    const double result = mark_percent();
    _print("markah yang anda perolehi ialah:", 150, 100, static_cast<unsigned char>(kLabel));
    const bool lulus = _lulus(result) != 0;
    st.c5 = static_cast<char>(lulus ? kPass : kFail);
    std::snprintf(app.ss, sizeof app.ss, "%d %%%s", static_cast<int>(result),
                  lulus ? "  lulus" : "  gagal");
    _print(app.ss, 160, 115, static_cast<unsigned char>(st.c5));
    _print("komen:", 150, 140, static_cast<unsigned char>(kLabel));
    _print(_komen(st.penilaian), 160, 147, kComment);
}

// The fifth verdict has been shown: the results come from the next frame on. The platform
// hears of the run's mark and verdict now, once a run, whatever the learner does next.
void finish_run() {
    st.selesai = 1;
    const double result = mark_percent();
    pc::quiz_result(static_cast<int>(result), _lulus(result) != 0);
}

} // namespace

const _latihan_state& latihan_state() {
    return st;
}

int _lulus(double result) {
    return result >= 40 ? 1 : 0;
}

const char* _komen(int penilaian) {
    if (penilaian < 0) penilaian = 0;
    if (penilaian >= kKomenCount) penilaian = kKomenCount - 1;
    return kKomen[penilaian];
}

int _printquestion(const char* s) {
    return _pslow(s, 100);
}

int _goto_latihan() {
    // Entry: the menu fades out over 64 frames while it goes on drawing; a new run starts. On
    // the last of these frames the screen is handed over blank.
    if (_myblend > 0) {
        st.markah = st.jumlah = st.jawab = st.penilaian = st.k = 0;
        st.selesai = 0;
        _fade_menu_out();
        return 0;
    }

    _main_button();

    // Fade-in over 63 frames (levels 0 to 62), with nothing but the main button on the screen.
    if (_fade_activity_in(_blend_4)) return 0;

    // The generator starts from the clock's second on every frame, so the questions drawn
    // depend on the second in which each is drawn.
    srand_(static_cast<uint32_t>(pc::unix_time()));

    if (_doneswitchfadeout) return 0;

    if (!st.selesai) {
        if (st.k == 0) {
            // After the fifth verdict one empty frame, then the results.
            if (st.jumlah < kPerRun)
                draw_question();
            else
                finish_run();
        } else {
            question_step();
        }
    } else {
        results();
    }
    return 0;
}

void reset_quiz() {
    st = {};
    for (auto& q : soalan) q.lawat = 0;
}

} // namespace zv
