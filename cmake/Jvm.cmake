# The Java side on a real JVM: Debian's OpenJDK 17 headless JDK, which
# scripts/setup installs. The JNI sources (every jni/ folder) and the Java
# classes are built only when it is found; desktop play never needs it.
option(BRISKO_JVM "Build the Java side on an embedded JVM" ON)
set(BRISKO_JDK17 /usr/lib/jvm/java-17-openjdk-amd64)
if(BRISKO_JVM)
  # A fresh Debian has one JDK; a machine with several takes the Debian 17 one
  # unless JAVA_HOME says otherwise.
  if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND EXISTS ${BRISKO_JDK17})
    set(JAVA_HOME ${BRISKO_JDK17})
  endif()
  find_package(Java 17 COMPONENTS Development)
  find_package(JNI COMPONENTS JVM)
  if(NOT Java_Development_FOUND OR NOT JNI_FOUND)
    message(WARNING "no JDK 17 found: building without the JVM Java side")
    set(BRISKO_JVM OFF)
  endif()
endif()

function(brisko_jvm_targets)
  if(NOT BRISKO_JVM)
    return()
  endif()
  include(UseJava)
  file(GLOB_RECURSE java_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/java/*.java)
  set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all -Werror --release 17)
  add_jar(brisko_java SOURCES ${java_sources} OUTPUT_NAME brisko-java OUTPUT_DIR ${PROJECT_BINARY_DIR})
  get_target_property(jar brisko_java JAR_FILE)
  set(BRISKO_JAVA_JAR ${jar} PARENT_SCOPE)

  file(GLOB_RECURSE engine_jni CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*/jni/*.cpp)
  file(GLOB_RECURSE game_jni CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*/jni/*.cpp)
  file(GLOB host_jni CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/jvm/*.cpp)
  target_sources(engine PRIVATE ${engine_jni})
  target_sources(game_code PRIVATE ${game_jni})
  target_sources(host PRIVATE ${host_jni})
  # Only the headers: libjvm is opened at run time, so desktop play runs
  # where no JDK is installed.
  target_include_directories(engine PUBLIC ${JNI_INCLUDE_DIRS})
  target_link_libraries(engine PUBLIC ${CMAKE_DL_LIBS})
  target_compile_definitions(engine PUBLIC BRISKO_HAVE_JVM
    BRISKO_LIBJVM="${JAVA_JVM_LIBRARY}" BRISKO_JAVA_JAR="${jar}")
  add_dependencies(brisko brisko_java)
endfunction()
