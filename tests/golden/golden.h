// The courseware's own words and numbers, written down a second time by hand, apart from the
// program: every caption of the nine tutorial pages and the end page's closing line, every line
// typed across the menu's sphere, the quiz bank with its right answers and weights, and the
// comments by weighted score. The tests hold what the program draws and holds to these copies,
// so a slip of a key in either place shows as a difference.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "support/golden_types.h"

namespace zv::golden {

using golden_types::Question;

// The captions of tutorial pages 1 to 9, in the order they are shown.
inline const golden_types::Captions kCaptions = {
    // page 1
    {"Kezelvoraan ialah kewujudan daya tarikan pada jasad",
     "Daya itu mampu mempengaruhi suatu jasad lain",
     "Satu tujuan mempelajari kezelvoraan ialah....", "untuk menentukan nilai daya tersebut.",
     "daya tersebut adalah seperti di bawah..."},
    // page 2
    {"Suatu jasad mempunyai kekuatan zelvoranya sendiri",
     "Kekuatan zelvora ialah daya tarikan zelvora seunit jisim",
     "Kekuatan zelvora mengakibatkan jasad lain bergerak", "Persamaan kekuatan zelvora ialah...",
     "Zelvora inilah yang menjelaskan fenomena objek jatuh",
     "Zelvora bumi kita ialah 9.81 pada permukaan"},
    // page 3
    {"Sebenarnya nilai zelvora sentiasa berubah dengan jarak",
     "daripada persamaan, semakin tinggi jarak semakin kurang zelvora",
     "nilai zelvora di R2 sentiasa lebih kecil daripada di R",
     "tetapi nilai zelvora di dalam jasad ialah seperti berikut",
     "secara graf nilai zelvora jasad ialah",
     "daripada graf boleh dikatakan tiada zelvora di pusat jasad"},
    // page 4
    {"Medan zelvora mengenakan daya terhadap jasad lain",
     "Medan zelvora mempunyai keupayaan untuk melakukan kerja dan...",
     "...mengerakkan suatu jasad yang lain.",
     "Keupayaan zelvora ialah kerja untuk memindah seunit jisim ke infiniti",
     "di infiniti keupayaan zelvora sifar kerana tiada medan zelvora di situ",
     "Persamaan tenaga keupayaan jasad adalah seperti berikut", "Keupayaan zelvora pula ialah"},
    // page 5
    {"Graf perubahan g dengan r ialah...", "Graf V lawan r bagi jisim M ialah..."},
    // page 6
    {"Suatu objek yang ingin melepaskan diri dari suatu jasad...",
     "...perlu mempunyai halaju pelancaran yang cukup untuk...", "...sampai ke infiniti.",
     "Halaju lepasan ialah halaju minimum yang diperlukan.",
     "Halaju lepasan adalah seperti berikut."},
    // page 7
    {"Lubang gelap ialah bintang yang telah mati dan mengecut...",
     "...sehingga ketumpatannya menjadi sangat tinggi.",
     "Jejari lubang gelap boleh dikira jika halaju lepasan diganti...", "...dengan laju cahaya."},
    // page 8
    {"Gerakan satelit ialah seperti bulan mengelilingi bumi.",
     "Rumus gerakan satelit adalah seperti di bawah..."},
    // page 9
    {"Hukum Kepler Ketiga adalah seperti di bawah...",
     "Jadual berikut menunjukkan pemalar planet sistem solar"},
};

// The end page's closing line: 44 full stops, then the chapter's end.
constexpr std::string_view kEndLine =
    "............................................bab KEZELVORAAN tamat";
constexpr int kEndStops = 44;

// The 47 lines typed one after another across the menu's sphere; the empty ones are pauses.
inline constexpr golden_types::MenuLines kMenuLines = {
    "kezelvoraan semester 1",
    "memperkenalkan tajuk kezelvoraan kepada pelajar",
    "dilengkapi dengan nota yang ringkas dan teranimasi",
    "persembahan yang 'simple' tapi menarik",
    "diperkuatkan dengan interaktif dan soalan yang 'mencabar'",
    "menyediakan keseronokan belajar kepada pelajar",
    "sistem yang senang dikuasai dan dimanfaatkan",
    "semuanya disediakan dalam satu sistem yang kecil",
    "- kezelvoraan versi 1.0 -",
    "selamat menggunakan sistem ini :)",
    "---------------------------",
    "",
    "",
    "",
    "sistem ini dibina sebagai projek kursus yang wajib siap",
    "it was a course project, and it simply had to be done",
    "kami memang suka memprogram dan bermain permainan",
    "so we built it like a game: stars, waves and a sphere",
    "setiap kesan dilukis sendiri, piksel demi piksel",
    "we hope it teaches as much as it was fun to write",
    "penafian: kami tidak bertanggungjawab atas sebarang",
    "kerosakan akibat penggunaan sistem ini",
    "use it at your own risk :)",
    "",
    "",
    "sometimes we wish we were somewhere else",
    "far from the exam halls and the timetables",
    "out where the stars in this program are real",
    "maybe one day we will get there",
    "until then we keep on learning our own way",
    "the best lessons are the ones you find yourself",
    "a classroom can show you the door",
    "but you have to walk through it on your own",
    "so read these notes, then go and look further",
    "question everything, even this program",
    "",
    "",
    "adakah anda masih membaca semua ini?",
    "maaf jika tulisan ini terlalu panjang",
    "harap dimaafkan segala kekurangan",
    "sekian sahaja dari kami",
    "terima kasih dan selamat tinggal",
    "- pasukan zelvora -",
    "a.k.a. kru disket biru",
    "tiada laman web: semuanya ada dalam disket ini",
    "",
    "",
};

// The bank of fifteen, by number.
inline const golden_types::Bank kBank = {{
    // 0: the right answer is c, weight 1
    {"apakah itu hukum kezelvoraan semesta newton?~pilih salah satu jawapan di bawah.",
     {"hukum yang dicipta oleh newton", "semua jasad mempunyai daya semulajadi",
      "daya antara dua jasad boleh dikira", "jasad bergerak malar di angkasa lepas"},
     2,
     1},
    // 1: the right answer is d, weight 3
    {"* soalan bonus *~apakah game yang paling best?",
     {"starcraft", "quake 3", "final fantasy 7", "semua best"},
     3,
     3},
    // 2: the right answer is d, weight 1
    {"bagaimanakah lubang hitam mendapat namanya?~pada pendapat anda...",
     {"kerana ia tidak dapat dilihat", "cahaya tak dapat lari daripadanya",
      "lubang gelap memang berwarna hitam", "tiada jawapan"},
     3,
     1},
    // 3: the right answer is b, weight 2 (9.81 / 6 = 1.635; the bank once took c, 1.763)
    {"jika zelvora bumi ialah 9.81~berapakah zelvora bulan?",
     {"1.962", "1.635", "1.763", "1.572"},
     1,
     2},
    // 4: the right answer is c, weight 2
    {"apakah nilai zelvora di pusat bumi?~sila jawab.", {"9.81", "1.635", "0", "tak tahu"}, 2, 2},
    // 5: the right answer is d, weight 1
    {"kenapa berat objek di kutub utara lebih tinggi~berbanding di tempat-tempat lain?",
     {"kerana objek itu bukan di kutub selatan", "objek itu lebih dekat dengan greenwich",
      "nilai zelvora di kutub utara kurang dari 9.81", "objek itu dekat dengan pusat bumi"},
     3,
     1},
    // 6: the right answer is c, weight 3
    {"jika jejari lubang gelap yang berjisim 6.4 x 10^24 ialah 0.0095 meter,~apakah jejari lubang "
     "gelap yang berjisim 7.0 x 10^30",
     {"1.0005", "305.02", "10390.63", "5043.71"},
     2,
     3},
    // 7: the right answer is b, weight 2
    {"apakah kekuatan zelvora di 50000 km dari pusat bumi?~(g = 6.7 x 10^-11 ,  jisim bumi = 6.4 x "
     "10^24)",
     {"0.0725", "0.1715", "1.7152", "0.0172"},
     1,
     2},
    // 8: the right answer is b, weight 3
    {"apakah kekuatan zelvora di 3200000 meter dari pusat bumi?~(jejari bumi = 6.4 x 10^6)",
     {"39.256", "5.234", "15.327", "1.723"},
     1,
     3},
    // 9: the right answer is b, weight 1
    {"mengapa suatu objek jatuh?~sila jawab dengan serius!",
     {"kerana ada daya tegangan", "adanya zelvora", "hakikat", "wujudnya daya"},
     1,
     1},
    // 10: the right answer is d, weight 1
    {"apakah nilai zelvora di infiniti?~(anggap dari pusat bumi)",
     {"sangat besar", "9.81", "sangat kecil", "sifar"},
     3,
     1},
    // 11: the right answer is a, weight 1
    {"jika jisim suatu jasad sangat-sangat besar,~manakala jejarinya kecil, nilai zelvoranya...",
     {"sangat-sangat besar", "sangat kecil", "malar", "sifar"},
     0,
     1},
    // 12: the right answer is c, weight 3
    {"tempoh orbit bulan ialah 27.3 hari~kirakan jaraknya dari pusat bumi.~(jejari bumi = 6.4 x "
     "10^6)",
     {"8.8 x 10^8", "4.2 x 10^8", "3.8 x 10^8", "7.3 x 10^8"},
     2,
     3},
    // 13: the right answer is c, weight 1
    {"apakah nilai pemalar kepler bagi planet bumi?~cuba ingatkan...",
     {"337", "350", "330", "349"},
     2,
     1},
    // 14: the right answer is a, weight 2: sqrt(2GM / r) = 3.0 x 10^8 m/s, the speed of light
    // (the bank once read "8.0 x 10^8" there, faster than light)
    {"apakah halaju lepasan untuk lubang gelap yang~berjisim 6.4 x 10^24 dan berjejari 0.0095 "
     "meter",
     {"3.0 x 10^8", "2.0 x 10^8", "7.0 x 10^7", "3.0 x 10^7"},
     0,
     2},
}};

// The comment shown for each weighted score from 0 to 13.
inline constexpr golden_types::Comments kComments = {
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

// The letters on the balls, the verdicts, and the results screen's words.
inline constexpr golden_types::QuizWords kQuizWords = {{"a", "b", "c", "d"},
                                                       "betul",
                                                       "salah",
                                                       "markah yang anda perolehi ialah:",
                                                       "  lulus",
                                                       "  gagal",
                                                       "komen:"};

inline const golden_types::QuizTable kQuiz = {kBank, kComments, kQuizWords};

// The simulation's title, readout labels, button captions and gravity prompt.
inline constexpr golden_types::SimWords kSim = {"Pergerakan Zarah Dalam Ruang Bebas",
                                                {"halaju x : ", "halaju y : ", "zelvora  : "},
                                                "mula",
                                                " xx ",
                                                "reset",
                                                "zelvora",
                                                "Taipkan nilai zelvora: "};

// The exit dialog's title and question.
inline constexpr golden_types::DialogWords kDialog = {"keluar", "adakah anda pasti untuk keluar?"};

// A mark of this many percent or more passes.
constexpr double kPassMark = 40;

} // namespace zv::golden
