# Re-records the frame hashes of the recorded sessions after an intended change of what the
# learner sees: cmake --build <build> --target record_sessions
add_custom_target(record_sessions
  COMMAND ${CMAKE_COMMAND} -E env ZV_RECORD_SESSIONS=1 $<TARGET_FILE:test_sessions>
  DEPENDS test_sessions zelvora
  COMMENT "Recording the frame hashes of tests/sessions/*.script"
  VERBATIM)
