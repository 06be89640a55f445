# One executable holding two builds of the same program: "base" for any CPU of
# the architecture (x86-64 without POPCNT or BMI; i686) and "fast" for CPUs
# with POPCNT, BMI1 and BMI2. cmake/cpu_select.cpp chooses one at start-up.
#
#   orvast_cpu_copies(TARGET MAIN_SOURCE LIBRARY...)
#
# compiles MAIN_SOURCE and every source of the LIBRARY targets twice; each copy
# is joined into one relocatable object (with link-time optimisation when it
# is on) and every symbol it defines gets the prefix "base_" or "fast_", so the
# two copies share nothing but the C and C++ libraries, and main becomes
# base_main / fast_main. Where ORVAST_CPU_COPIES is off the target is an
# ordinary executable linked with the libraries.
set(ORVAST_FAST_ISA -mpopcnt -mbmi -mbmi2)

function(orvast_cpu_copies target main_source)
  if(NOT ORVAST_CPU_COPIES)
    add_executable(${target} ${main_source})
    target_link_libraries(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE ${ORVAST_WARNINGS})
    return()
  endif()
  set(sources ${main_source})
  foreach(lib ${ARGN})
    get_target_property(lib_sources ${lib} SOURCES)
    list(APPEND sources ${lib_sources})
  endforeach()
  get_directory_property(dir_options COMPILE_OPTIONS)
  set(lto_flags)
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    set(lto_flags -flto=auto -flinker-output=nolto-rel)
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  separate_arguments(type_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
  set(copy_objects)
  foreach(copy base fast)
    set(isa)
    if(copy STREQUAL "fast")
      set(isa ${ORVAST_FAST_ISA})
    endif()
    set(objects ${target}_${copy}_objects)
    add_library(${objects} OBJECT ${sources})
    target_include_directories(${objects} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${objects} PRIVATE ${ORVAST_WARNINGS} ${isa})
    set(joined ${CMAKE_CURRENT_BINARY_DIR}/${target}_${copy}_joined.o)
    set(prefixed ${CMAKE_CURRENT_BINARY_DIR}/${target}_${copy}.o)
    add_custom_command(OUTPUT ${prefixed}
      COMMAND ${CMAKE_CXX_COMPILER} ${type_flags} ${dir_options} ${isa} ${lto_flags}
              -r -nostdlib -o ${joined} $<TARGET_OBJECTS:${objects}>
      COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/prefix_symbols.sh ${CMAKE_NM} ${CMAKE_OBJCOPY}
              ${copy}_ ${joined} ${prefixed}
      DEPENDS ${objects} $<TARGET_OBJECTS:${objects}> ${CMAKE_SOURCE_DIR}/cmake/prefix_symbols.sh
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND copy_objects ${prefixed})
  endforeach()
  add_executable(${target} ${CMAKE_SOURCE_DIR}/cmake/cpu_select.cpp ${copy_objects})
  target_compile_options(${target} PRIVATE ${ORVAST_WARNINGS})
endfunction()
