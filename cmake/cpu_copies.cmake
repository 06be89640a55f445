# The engine's libraries and programs, each program carrying two builds of the
# same code: "base" for any CPU of the architecture (x86-64 without POPCNT or
# BMI; i686) and "fast" for CPUs with POPCNT, BMI1 and BMI2.
# platform/cpu_select.cpp chooses one at start-up.
#
#   orvast_library(NAME SOURCE...)
#
# makes the object library NAME: the code that ships on any CPU. Options,
# definitions and include directories are given to NAME alone; where the
# programs carry two builds (ORVAST_CPU_COPIES), NAME_fast compiles the same
# sources with all of them and the fast instructions besides. Tests link NAME
# (and NAME_fast), so they run on the very objects that ship.
#
#   orvast_program(TARGET MAIN_SOURCE LIBRARY...)
#
# links MAIN_SOURCE with the object libraries. With two builds, each copy of
# the program (main and the libraries' objects) is joined into one
# relocatable object (with link-time optimisation when it is on) and every
# symbol it defines gets the prefix "base_" or "fast_", so the two copies
# share nothing but the C and C++ libraries, and main becomes base_main /
# fast_main. A copy must not hold a static initialiser: one would run before
# cpu_select has looked at the CPU, maybe with instructions the CPU lacks, so
# the build fails if a copy has an .init_array or .ctors section.
set(ORVAST_FAST_ISA -mpopcnt -mbmi -mbmi2)

function(orvast_library name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORVAST_WARNINGS})
  target_link_libraries(${name} PUBLIC Threads::Threads)
  if(ORVAST_CPU_COPIES)
    add_library(${name}_fast OBJECT ${ARGN})
    target_include_directories(${name}_fast PUBLIC $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_options(${name}_fast PRIVATE $<TARGET_PROPERTY:${name},COMPILE_OPTIONS>
      ${ORVAST_FAST_ISA})
    target_compile_definitions(${name}_fast PRIVATE
      $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_link_libraries(${name}_fast PUBLIC Threads::Threads)
  endif()
endfunction()

function(orvast_program target main_source)
  if(NOT ORVAST_CPU_COPIES)
    add_executable(${target} ${main_source})
    target_link_libraries(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE ${ORVAST_WARNINGS})
    return()
  endif()
  get_directory_property(dir_options COMPILE_OPTIONS)
  set(lto_flags)
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    set(lto_flags -flto=auto -flinker-output=nolto-rel)
    if(WIN32)
      list(APPEND lto_flags -fno-use-linker-plugin)
    endif()
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  separate_arguments(type_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
  # 32-bit Windows objects name C symbols with a leading underscore.
  set(underscore 0)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(underscore 1)
  endif()
  set(copy_objects)
  foreach(copy base fast)
    set(isa)
    set(suffix)
    if(copy STREQUAL "fast")
      set(isa ${ORVAST_FAST_ISA})
      set(suffix _fast)
    endif()
    # The main source, compiled for this copy.
    set(main ${target}_main_${copy})
    add_library(${main} OBJECT ${main_source})
    target_include_directories(${main} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${main} PRIVATE ${ORVAST_WARNINGS} ${isa})
    set(objects $<TARGET_OBJECTS:${main}>)
    set(depends ${main})
    foreach(lib ${ARGN})
      list(APPEND objects $<TARGET_OBJECTS:${lib}${suffix}>)
      list(APPEND depends ${lib}${suffix})
    endforeach()
    set(joined ${CMAKE_CURRENT_BINARY_DIR}/${target}_${copy}_joined.o)
    set(prefixed ${CMAKE_CURRENT_BINARY_DIR}/${target}_${copy}.o)
    add_custom_command(OUTPUT ${prefixed}
      COMMAND ${CMAKE_CXX_COMPILER} ${type_flags} ${dir_options} ${isa} ${lto_flags}
              -r -nostdlib -o ${joined} ${objects}
      COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/prefix_symbols.sh ${CMAKE_NM} ${CMAKE_OBJCOPY}
              ${CMAKE_OBJDUMP} ${copy}_ ${joined} ${prefixed} ${underscore}
      DEPENDS ${depends} ${objects} ${CMAKE_SOURCE_DIR}/cmake/prefix_symbols.sh
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND copy_objects ${prefixed})
  endforeach()
  add_executable(${target} ${CMAKE_SOURCE_DIR}/platform/cpu_select.cpp
    ${CMAKE_SOURCE_DIR}/platform/cpu_features.cpp ${copy_objects})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${ORVAST_WARNINGS})
  target_link_libraries(${target} PRIVATE Threads::Threads)
endfunction()
