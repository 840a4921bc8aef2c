# Needs the throw-away PostgreSQL of the hosted tests.
if(TARGET wexo_postgres_cluster)
  wexo_add_bench(bench_hosted_scores SOURCES bench_hosted_scores.cpp DEPS wexo_postgres_cluster)
endif()
