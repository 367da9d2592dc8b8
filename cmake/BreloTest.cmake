# brelo_add_test(NAME name SOURCES a.cpp ... [LIBS ...] [LABELS ...] [LOCK resource] [TIMEOUT s])
# One GoogleTest executable per area, run offscreen with a private HOME and XDG folders.
find_package(GTest REQUIRED)

function(brelo_add_test)
  cmake_parse_arguments(T "" "NAME;LOCK;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${T_NAME} PRIVATE
    BRELO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    BRELO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRELO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  brelo_add_test_run(NAME ${T_NAME} TARGET ${T_NAME} ENV ${T_ENV} LABELS ${T_LABELS}
    LOCK ${T_LOCK} TIMEOUT ${T_TIMEOUT})
endfunction()

# brelo_add_test_run(NAME name TARGET executable [ENV ...] [LABELS ...] [LOCK resource] [TIMEOUT s])
# One more run of a test executable, under a name and environment of its own.
function(brelo_add_test_run)
  cmake_parse_arguments(T "" "NAME;TARGET;LOCK;TIMEOUT" "LABELS;ENV" ${ARGN})
  set(home ${CMAKE_CURRENT_BINARY_DIR}/home/${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${CMAKE_COMMAND} -E env
    HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_CACHE_HOME=${home}/.cache
    XDG_DATA_HOME=${home}/.local/share XDG_RUNTIME_DIR=${home}/run
    QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 ${T_ENV}
    ${CMAKE_COMMAND} -DHOME=${home} -DEXE=$<TARGET_FILE:${T_TARGET}> -P ${CMAKE_SOURCE_DIR}/cmake/RunInFreshHome.cmake)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${T_LOCK})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()
