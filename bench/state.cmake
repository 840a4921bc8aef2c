wexo_add_bench(bench_state_load SOURCES bench_state_load.cpp DEPS wexo_state wexo_server)
wexo_add_bench(bench_capacity SOURCES bench_capacity.cpp DEPS wexo_state Qt6::Test)
wexo_add_bench(bench_export SOURCES bench_export.cpp DEPS wexo_state Qt6::Test)
