# Structural checks of the shipped data files (read with Pillow), the Malay edition's in data/
# and the English edition's archive in data/en/; the check that a fresh generation reproduces
# them byte for byte; and the check that the words the generator draws into the pictures are
# those of the translation table (docs/english.md). They need Debian's python3-pil,
# python3-numpy and python3-matplotlib, and fonts-dejavu-core.
add_test(NAME data_structure
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/data/test_data.py ${CMAKE_SOURCE_DIR}/data)
add_test(NAME data_reproducible
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/mkdata/mkdata.py --check
          --against ${CMAKE_SOURCE_DIR}/data)
add_test(NAME data_words
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/data/test_words.py)
set_tests_properties(data_structure data_reproducible data_words PROPERTIES LABELS data
  TIMEOUT 300)
